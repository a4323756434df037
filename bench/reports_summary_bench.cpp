// The log summary of a log of 10,000 records, side by side: with a current wide record index file
// (the summary reads 32 + 52 x 10,000 + 8 bytes) and with the index file removed before every run
// (the log body is scanned, and the index files written again). Both write the summary into a file, as the
// Log Summary command does.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "reports/log_reader.h"
#include "reports/log_summary.h"

namespace {

namespace fs = std::filesystem;

constexpr int records = 10000;

struct Fixture {
  std::string dir, log, index;
};

// One log per number of change lines per record.
Fixture makeFixture(int changesPerRecord) {
  {
    const fs::path dir =
        fs::temp_directory_path() / ("mura-bench-summary-" + std::to_string(changesPerRecord));
    fs::create_directories(dir);
    Fixture made{dir.string(), (dir / "MURAC.LOG").string(), (dir / "MURAC.LRW").string()};
    std::ofstream path(dir / "MURAC.PTH", std::ios::binary);
    path.write("\x09MURA Path\0\0", 12);
    std::ofstream log(made.log, std::ios::binary | std::ios::trunc);
    log.put(static_cast<char>(records & 0xFF)).put(static_cast<char>(records >> 8)).write("MURA Log", 9);
    std::mt19937 rng(3);
    static const char* tags[] = {" </n>", " </a>", " </t>", " </b>+4096", " </b>-12"};
    // Totals within the index file's fields (bytes free below 2^31, counts below 32768): beyond them
    // the file is not written and every summary scans.
    std::int64_t time = 1200000000, bytesFree = 2000000000, files = 30000;
    for (int r = 0; r < records; ++r) {
      log << "</d>" << time << "\n</bf>" << bytesFree << "\n</u>" << 41.5 << "\n";
      for (int c = 0; c < changesPerRecord; ++c)
        log << "A    \\home\\ann\\projects\\src" << rng() % 100 << "\\module" << rng() % 1000 << ".cpp"
            << tags[rng() % 5] << "\n";
      log << "</nd>3100\n</nf>" << files << "\n";
      time += 86400;
      bytesFree -= static_cast<std::int64_t>(rng() % 100000);
      files += static_cast<std::int64_t>(rng() % 3) - 1;
    }
    return made;
  }
}

const Fixture& fixture(int changesPerRecord) {
  static std::map<int, Fixture> made;
  auto it = made.find(changesPerRecord);
  if (it == made.end()) it = made.emplace(changesPerRecord, makeFixture(changesPerRecord)).first;
  return it->second;
}

void summary(benchmark::State& state, bool keepIndex) {
  const Fixture& f = fixture(static_cast<int>(state.range(0)));
  {
    mura::LogReader reader(f.log);  // writes a current index file (values fit its fields)
    reader.index();
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    if (!keepIndex) {
      state.PauseTiming();
      fs::remove(f.index);
      state.ResumeTiming();
    }
    // As the Log Summary command does it: into a text file.
    mura::LogReader reader(f.log);
    std::ofstream out(f.dir + "/logsum.tmp", std::ios::binary | std::ios::trunc);
    mura::writeLogSummary(reader, out, mura::LineEnd::crLf);
    bytes = static_cast<std::size_t>(out.tellp());
    if (reader.indexFromFile() != keepIndex) state.SkipWithError("index file not used as intended");
  }
  state.counters["summary_bytes"] = static_cast<double>(bytes);
  state.counters["log_bytes"] = static_cast<double>(fs::file_size(f.log));
}

void BM_SummaryWithCurrentIndex(benchmark::State& state) {
  summary(state, true);
}
void BM_SummaryWithIndexRemoved(benchmark::State& state) {
  summary(state, false);
}

// Argument: change lines per record (a drive analysed daily sees tens to hundreds of changed files;
// a busy system drive, with its caches and updates, several hundred).
BENCHMARK(BM_SummaryWithCurrentIndex)->Arg(20)->Arg(50)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SummaryWithIndexRemoved)->Arg(20)->Arg(50)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

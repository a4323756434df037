// The sizes of changed files over a log of 1,000 analyses of 500 changes each (new, resized and
// absent files among 20,000 names): growth by file over the whole log and over the last analysis, and
// what each analysis pays for the size file, the work file written from the 999 blocks before and its
// own. The size file's bytes per analysis are printed as a counter.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "reports/file_growth.h"
#include "reports/log_reader.h"
#include "store/change_size_file.h"

namespace {

namespace fs = std::filesystem;

constexpr int records = 1000;
constexpr int changesPerRecord = 500;
constexpr int names = 20000;

struct Fixture {
  std::string dir, log, sizes;
  std::uintmax_t sizeBytes = 0;
};

const Fixture& fixture() {
  static Fixture made = [] {
    const fs::path dir = fs::temp_directory_path() / "mura-bench-file-growth";
    fs::remove_all(dir);
    fs::create_directories(dir);
    Fixture f{dir.string(), (dir / "MURAC.LOG").string(), (dir / "MURAC.SIZ").string()};
    std::ofstream(dir / "MURAC.PTH", std::ios::binary).write("\x09MURA Path\0\0", 12);
    std::ofstream log(f.log, std::ios::binary | std::ios::trunc);
    log.put(static_cast<char>(records & 0xFF)).put(static_cast<char>(records >> 8)).write("MURA Log", 9);
    std::ofstream sizes(f.sizes, std::ios::binary | std::ios::trunc);
    mura::store::putChangeSizeHead(sizes);
    std::mt19937 rng(7);
    std::int64_t time = 1200000000;
    static constexpr const char* tails[] = {" </n>", " </a>", " </b>+4096"};
    for (int r = 0; r < records; ++r) {
      const auto offset = static_cast<std::uint64_t>(log.tellp());
      std::string record = "</d>" + std::to_string(time) + "\n</bf>123456789\n</u>41.5\n";
      mura::store::ChangeSizeBlock block{offset, time, {}};
      for (int c = 0; r > 0 && c < changesPerRecord; ++c) {
        block.sizes.push_back({record.size(), rng() % 100000000});
        record += "A    \\home\\u" + std::to_string(c % 50) + "\\file" + std::to_string(rng() % names) +
                  tails[rng() % 3] + "\n";
      }
      log << record << "</nd>100\n</nf>400000\n";
      if (!block.sizes.empty()) mura::store::putChangeSizeBlock(sizes, block);
      time += 86400;
    }
    log.close();
    sizes.close();
    f.sizeBytes = fs::file_size(f.sizes);
    return f;
  }();
  return made;
}

void fileGrowth(benchmark::State& state, bool lastOnly) {
  const Fixture& f = fixture();
  for (auto _ : state) {
    mura::LogReader reader(f.log);
    mura::FileGrowth g = mura::computeFileGrowth(reader, lastOnly ? records - 1 : 1, 20);
    benchmark::DoNotOptimize(g);
  }
  state.counters["size_file_bytes_per_analysis"] = static_cast<double>(f.sizeBytes) / (records - 1);
}

void BM_FileGrowthWholeLog(benchmark::State& state) {
  fileGrowth(state, false);
}
void BM_FileGrowthLastAnalysis(benchmark::State& state) {
  fileGrowth(state, true);
}

// The analysis' share: the work file of the 1,000th analysis.
void BM_SizeWorkFileOfOneAnalysis(benchmark::State& state) {
  const Fixture& f = fixture();
  mura::store::ChangeSizeBlock next{static_cast<std::uint64_t>(fs::file_size(f.log)), 1300000000, {}};
  for (int c = 0; c < changesPerRecord; ++c) next.sizes.push_back({static_cast<std::uint64_t>(40 + 30 * c), 4096});
  const std::string work = f.dir + "/MURAC.$$Z";
  for (auto _ : state) benchmark::DoNotOptimize(mura::store::writeChangeSizeFile(f.sizes, work, next));
  fs::remove(work);
}

BENCHMARK(BM_FileGrowthWholeLog)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileGrowthLastAnalysis)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SizeWorkFileOfOneAnalysis)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// Growth over a log of 1,000 analyses of a drive with 100,000 directories, 500 of them changed at each
// analysis (each record's 500 change lines, and its growth block of 500 directories): the whole log,
// the last analysis, and the whole log with subtrees. Beside them, what each analysis pays for the
// growth file: the work file written from the 999 blocks before and its own. The size of the growth
// file per analysis is printed as a counter.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "reports/growth.h"
#include "reports/log_reader.h"
#include "store/growth_file.h"

namespace {

namespace fs = std::filesystem;

constexpr int records = 1000;
constexpr int directories = 100000;
constexpr int changedPerRecord = 500;

struct Fixture {
  std::string dir, log, growth;
  std::uintmax_t growthBytes = 0;
};

// A path like C:\home\u12\proj34\src5\ for directory i: four levels, as real trees have.
std::string directoryPath(int i) {
  return "C:\\home\\u" + std::to_string(i % 50) + "\\proj" + std::to_string(i % 2000) + "\\src" +
         std::to_string(i) + "\\";
}

const Fixture& fixture() {
  static Fixture made = [] {
    const fs::path dir = fs::temp_directory_path() / "mura-bench-growth";
    fs::remove_all(dir);
    fs::create_directories(dir);
    Fixture f{dir.string(), (dir / "MURAC.LOG").string(), (dir / "MURAC.GRW").string()};
    std::ofstream(dir / "MURAC.PTH", std::ios::binary).write("\x09MURA Path\0\0", 12);
    std::ofstream log(f.log, std::ios::binary | std::ios::trunc);
    log.put(static_cast<char>(records & 0xFF)).put(static_cast<char>(records >> 8)).write("MURA Log", 9);
    std::mt19937 rng(7);
    std::vector<mura::store::GrowthBlock> blocks;
    std::int64_t time = 1200000000;
    for (int r = 0; r < records; ++r) {
      const auto offset = static_cast<std::uint64_t>(log.tellp());
      log << "</d>" << time << "\n</bf>123456789\n</u>41.5\n";
      mura::store::GrowthBlock block{offset, time, {}};
      if (r > 0) {
        std::vector<int> changed;
        for (int c = 0; c < changedPerRecord; ++c) changed.push_back(static_cast<int>(rng() % directories));
        std::sort(changed.begin(), changed.end());
        changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
        for (int d : changed) {
          log << "A    " << directoryPath(d).substr(2) << "file" << rng() % 100 << ".o </b>+4096\n";
          block.changes.push_back({directoryPath(d), 1, static_cast<std::int64_t>(rng() % 100000) - 40000});
        }
        std::sort(block.changes.begin(), block.changes.end(),
                  [](const auto& a, const auto& b) { return a.path < b.path; });
        blocks.push_back(std::move(block));
      }
      log << "</nd>" << directories << "\n</nf>400000\n";
      time += 86400;
    }
    log.close();
    // The bytes the analyses write, in one go (each analysis copies the blocks before its own).
    std::ofstream out(f.growth, std::ios::binary | std::ios::trunc);
    mura::store::putGrowthHead(out);
    for (const auto& b : blocks) mura::store::putGrowthBlock(out, b);
    out.close();
    f.growthBytes = fs::file_size(f.growth);
    return f;
  }();
  return made;
}

void growth(benchmark::State& state, unsigned last, bool subtree) {
  const Fixture& f = fixture();
  for (auto _ : state) {
    mura::LogReader reader(f.log);
    const unsigned baseline = last ? mura::baselineForLast(reader, last) : 1;
    mura::Growth g = mura::computeGrowth(reader, baseline, {mura::GrowthKey::bytes, subtree, 20});
    benchmark::DoNotOptimize(g);
  }
  state.counters["file_bytes_per_analysis"] = static_cast<double>(f.growthBytes) / (records - 1);
}

void BM_GrowthWholeLog(benchmark::State& state) {
  growth(state, 0, false);
}
void BM_GrowthLastAnalysis(benchmark::State& state) {
  growth(state, 1, false);
}
void BM_GrowthWholeLogWithSubtrees(benchmark::State& state) {
  growth(state, 0, true);
}

// The analysis' share: the work file of the 1,000th analysis.
void BM_GrowthWorkFileOfOneAnalysis(benchmark::State& state) {
  const Fixture& f = fixture();
  mura::store::GrowthBlock next{static_cast<std::uint64_t>(fs::file_size(f.log)), 1300000000, {}};
  for (int d = 0; d < changedPerRecord; ++d) next.changes.push_back({directoryPath(d * 7), 1, 4096});
  std::sort(next.changes.begin(), next.changes.end(),
            [](const auto& a, const auto& b) { return a.path < b.path; });
  const std::string work = f.dir + "/MURAC.$$G";
  for (auto _ : state) benchmark::DoNotOptimize(mura::store::writeGrowthFile(f.growth, work, next, true));
  fs::remove(work);
}

BENCHMARK(BM_GrowthWholeLog)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrowthLastAnalysis)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrowthWholeLogWithSubtrees)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrowthWorkFileOfOneAnalysis)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

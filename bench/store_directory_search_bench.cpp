// Reading directories as the analysis walks them: a fixture tree of many small folders, and the
// machine's own /usr beside it (compare with `find /usr -xdev -printf '%s %T@ %m %p\n'`).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "store/directory_search.h"

namespace {

namespace fs = std::filesystem;

long walk(const std::string& path, std::vector<std::vector<mura::store::DirEntry>>& levels,
          std::size_t depth) {
  if (levels.size() <= depth) levels.resize(depth + 1);
  // One vector per depth, reused; indexed, since deeper levels may grow the outer vector.
  if (!mura::store::readHostDirectory(path, levels[depth])) return 0;
  long count = static_cast<long>(levels[depth].size());
  for (std::size_t i = 0; i < levels[depth].size(); ++i)
    if (levels[depth][i].isDirectory())
      count += walk(path + "/" + levels[depth][i].hostName, levels, depth + 1);
  return count;
}

const std::string& fixtureTree() {
  static std::string root = [] {
    std::string dir = (fs::temp_directory_path() / "mura-bench-tree").string();
    if (!fs::exists(dir + "/done")) {
      for (int d = 0; d < 200; ++d) {
        std::string sub = dir + "/dir" + std::to_string(d);
        fs::create_directories(sub);
        for (int f = 0; f < 100; ++f) std::ofstream(sub + "/file" + std::to_string(f) + ".txt") << f;
      }
      std::ofstream(dir + "/done");
    }
    return dir;
  }();
  return root;
}

void BM_WalkFixture(benchmark::State& state) {
  std::vector<std::vector<mura::store::DirEntry>> levels;
  long entries = 0;
  for (auto _ : state) entries = walk(fixtureTree(), levels, 0);
  state.counters["entries"] = static_cast<double>(entries);
  state.SetItemsProcessed(state.iterations() * entries);
}
BENCHMARK(BM_WalkFixture)->Unit(benchmark::kMillisecond);

void BM_WalkUsr(benchmark::State& state) {
  std::vector<std::vector<mura::store::DirEntry>> levels;
  long entries = 0;
  for (auto _ : state) entries = walk("/usr", levels, 0);
  state.counters["entries"] = static_cast<double>(entries);
  state.SetItemsProcessed(state.iterations() * entries);
}
BENCHMARK(BM_WalkUsr)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

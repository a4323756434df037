// The external sort of a change file of 300,000 lines (as the log browser sorts a record's change
// items, key column 6, ascending) side by side with GNU sort ordering the same file by the same key
// (LC_ALL=C, stable, the whole line as field 1 so that -k1.7 is the text from the 7th byte on). A
// file three times larger shows that the sorter's memory does not grow with its input (peak_rss_kib
// is the process's high-water mark after the run).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "reports/external_sort.h"

namespace {

namespace fs = std::filesystem;

const fs::path& folder() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / "mura-bench-sort";
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

// Change items as the browser's record file holds them: attribute field, path, name, change.
std::string changeFile(int lines) {
  const std::string name = (folder() / ("changes-" + std::to_string(lines) + ".txt")).string();
  if (fs::exists(name)) return name;
  std::ofstream out(name, std::ios::binary);
  std::mt19937 rng(42);
  static const char* attrs[] = {"A    ", "AH   ", "  R  ", "A  S "};
  static const char* changes[] = {"   new", "   absent", "  +4096 bytes", "  -12 bytes", "   time changed"};
  static const char* top[] = {"home", "var", "usr", "opt", "srv"};
  for (int i = 0; i < lines; ++i) {
    out << attrs[rng() % 4] << '\\' << top[rng() % 5] << "\\user" << rng() % 40 << "\\project" << rng() % 300
        << "\\src\\file" << rng() % 100000 << ".cpp" << changes[rng() % 5] << "\r\n";
  }
  return name;
}

long peakRssKib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return 0;
}

// Block by block, so that the check does not raise the memory high-water mark.
bool sameBytes(const std::string& first, const std::string& second) {
  std::ifstream a(first, std::ios::binary), b(second, std::ios::binary);
  std::string x(64 * 1024, '\0'), y(64 * 1024, '\0');
  for (;;) {
    a.read(x.data(), static_cast<std::streamsize>(x.size()));
    b.read(y.data(), static_cast<std::streamsize>(y.size()));
    if (a.gcount() != b.gcount() || x.compare(0, a.gcount(), y, 0, b.gcount()) != 0) return false;
    if (a.gcount() == 0) return true;
  }
}

void BM_ExternalSort(benchmark::State& state) {
  const std::string input = changeFile(static_cast<int>(state.range(0)));
  const fs::path previous = fs::current_path();
  fs::current_path(folder());  // the merge file is made in the current directory
  const std::string output = (folder() / "sorted-mura.txt").string();
  std::size_t runs = 0;
  for (auto _ : state) {
    mura::ExternalSorter sorter(output, input, 6, 'A', mura::LineEnd::crLf);
    sorter.sort();
    runs = sorter.runCount();
  }
  fs::current_path(previous);
  state.counters["runs"] = static_cast<double>(runs);
  state.counters["input_bytes"] = static_cast<double>(fs::file_size(input));
  state.counters["peak_rss_kib"] = static_cast<double>(peakRssKib());
}

void BM_GnuSort(benchmark::State& state) {
  const std::string input = changeFile(static_cast<int>(state.range(0)));
  const std::string output = (folder() / "sorted-gnu.txt").string();
  const std::string command =
      "LC_ALL=C sort -s -t \"$(printf '\\001')\" -k1.7 '" + input + "' -o '" + output + "'";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("GNU sort failed");
  state.counters["same_output"] = sameBytes(output, (folder() / "sorted-mura.txt").string()) ? 1 : 0;
}

// GNU sort runs as a child process; its memory is not in this process's high-water mark.
BENCHMARK(BM_ExternalSort)->Arg(300000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GnuSort)->Arg(300000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExternalSort)->Arg(900000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GnuSort)->Arg(900000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

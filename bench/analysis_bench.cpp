// One analysis of a tree, timed, for bench/analysis_bench.sh: the tree is drive C:, the data files go
// to the given folder. Prints the wall time and the peak memory of the process.
//
// usage: analysis_bench TREE DATA [THREADS]   (THREADS: read-ahead threads, default for the machine)
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "analysis/analysis_run.h"
#include "store/drives.h"

namespace {

std::string peakMemory() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return line.substr(6);
  return "?";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fputs("usage: analysis_bench TREE DATA [THREADS]\n", stderr);
    return 2;
  }
  if (argc == 4) mura::setReadAheadThreads(static_cast<unsigned>(std::stoul(argv[3])));
  mura::store::setDriveMap({{'C', argv[1]}});
  auto start = std::chrono::steady_clock::now();
  auto outcomes = mura::analyzeDrives("C", argv[2]);
  std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("analysis %.3f s, peak memory%s\n", took.count(), peakMemory().c_str());
  return outcomes && mura::exitStatusOf(*outcomes) == 0 ? 0 : 1;
}

// One analysis of a tree, timed, for bench/analysis_bench.sh: the tree is drive C:, the data files go
// to the given folder. Prints the wall time, the part of it from the commit's first flush of the stored
// files to the end (it depends on the disk more than on the analysis), the processor time of the
// analysis thread and of the whole process (the analysis thread busy all the time means it is the
// limit, not the reading), and the peak memory of the process.
//
// usage: analysis_bench TREE DATA [THREADS]   (THREADS: read-ahead threads, default for the machine)
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "analysis/analysis_run.h"
#include "store/drives.h"
#include "store/files.h"

namespace {

std::string peakMemory() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return line.substr(6);
  return "?";
}

double seconds(int who) {
  rusage use{};
  getrusage(who, &use);
  auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return s(use.ru_utime) + s(use.ru_stime);
}

// When the commit began to flush the stored files: the file layer's fault hook sees every flush first,
// and the commit's flushes of its work files are the first that follow each other with nothing between
// (a side file written early, as the root file of a first analysis, is written and then flushed).
using Clock = std::chrono::steady_clock;
Clock::time_point firstSync{};
Clock::time_point lastSync{};
bool syncBefore = false;
bool noteSync(const char* operation) {
  const bool sync = std::string_view(operation) == "sync";
  if (sync && syncBefore && firstSync == Clock::time_point{}) firstSync = lastSync;
  if (sync) lastSync = Clock::now();
  syncBefore = sync;
  return false;  // no fault
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fputs("usage: analysis_bench TREE DATA [THREADS]\n", stderr);
    return 2;
  }
  if (argc == 4) mura::setReadAheadThreads(static_cast<unsigned>(std::stoul(argv[3])));
  mura::store::setDriveMap({{'C', argv[1]}});
  mura::store::setFileFaultHook(noteSync);
  auto start = std::chrono::steady_clock::now();
  auto outcomes = mura::analyzeDrives("C", argv[2]);
  const auto end = std::chrono::steady_clock::now();
  std::chrono::duration<double> took = end - start;
  std::chrono::duration<double> syncing{};
  if (firstSync != Clock::time_point{}) syncing = end - firstSync;
  std::printf("analysis %.3f s (flushing and commit %.3f s; processor: analysis thread %.3f s, process %.3f s), "
              "peak memory%s\n",
              took.count(), syncing.count(), seconds(RUSAGE_THREAD), seconds(RUSAGE_SELF), peakMemory().c_str());
  return outcomes && mura::exitStatusOf(*outcomes) == 0 ? 0 : 1;
}

// mura-cli summary, dirs, print and history: the reports of the full-screen program, the same text
// byte for byte (lines end with CR LF), on standard output. The reader's fatal texts go to standard
// error with exit status 1 (the command-line notices).
#include <cstdio>
#include <iostream>
#include <string>

#include "app/cli/commands.h"
#include "reports/log_reader.h"
#include "reports/log_summary.h"
#include "reports/path_summary.h"
#include "reports/print_log.h"

namespace mura::cli {

namespace {

int wrongCall(const char* usage) {
  std::fprintf(stderr, "usage: mura-cli %s\n", usage);
  return 2;
}

// A report that could not be written whole (a full disk, a closed pipe) is no success.
int finish() {
  std::cout.flush();
  if (!std::cout) {
    std::fprintf(stderr, "mura-cli: standard output could not be written\n");
    return 1;
  }
  return 0;
}

}  // namespace

int summary(const Args& args) {
  if (args.size() != 1) return wrongCall("summary LOG");
  LogReader reader(args[0]);
  writeLogSummary(reader, std::cout);
  return finish();
}

int dirs(const Args& args) {
  constexpr char usage[] = "dirs LOG --by files|bytes";
  if (args.size() != 3 || args[1] != "--by" || (args[2] != "files" && args[2] != "bytes"))
    return wrongCall(usage);
  LogReader reader(args[0]);
  writePathSummary(reader, std::cout, args[2] == "files" ? PathOrder::byFiles : PathOrder::byBytes);
  return finish();
}

int print(const Args& args) {
  if (args.size() != 1) return wrongCall("print LOG");
  LogReader reader(args[0]);
  printLog(reader, std::cout);
  return finish();
}

int history(const Args& args) {
  if (args.size() != 2) return wrongCall("history LOG PATH");
  LogReader reader(args[0]);
  reader.writeFileHistory(std::cout, args[1]);
  return finish();
}

}  // namespace mura::cli

// mura-cli: the engines of the program without the full-screen interface, for cron and scripts.
// Messages and fatal texts go to standard error; the reports go to standard output.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/cli/commands.h"
#include "app/cli/log_files.h"
#include "store/drives.h"

namespace {

constexpr char usage[] =
    "usage: mura-cli COMMAND [ARGUMENTS]\n"
    "The drives' data files are kept in the data folder: the program folder when mura-cli is run from\n"
    "one, else $MURA_HOME (see mura-cli(1)). A LOG given by a bare name is looked for in the current\n"
    "folder, then in the data folder.\n"
    "\n"
    "commands:\n"
    "  analyze LETTERS                 analyze the drives named by the letters (as the Analyze command)\n"
    "  summary LOG                     the log summary of a change log\n"
    "  dirs LOG --by files|bytes       the directories of the last analysis, ranked\n"
    "  dirs LOG --subtree [--by files|bytes]\n"
    "                                  the same by subtree totals (default by bytes)\n"
    "  print LOG                       the whole change log in words\n"
    "  history LOG PATH                every logged change of one file (PATH as \\dir\\name, or a path\n"
    "                                  of the host under the drive's root)\n"
    "  graph LOG free|files|dirs [WIDTH [HEIGHT]]\n"
    "                                  the trend graph as a character grid (default 78 by 15)\n"
    "  growth LOG [--by bytes|files] [--subtree] [--top N]\n"
    "                                  the directories that grew and shrank most over the analyses\n"
    "                                  --since and --last select (default the whole log)\n"
    "  growth LOG --files [--subtree DIR] [--top N]\n"
    "                                  the files that took and freed the most space (in DIR)\n"
    "  drives                          each drive letter with its tree, and its log's records\n"
    "  forget LETTER                   forget the stored tree (the log stays): the next analysis\n"
    "                                  is a first one, for a damaged drive file or path list\n"
    "  move LETTER                     the drive's history goes on from the tree the letter\n"
    "                                  maps to now (see: drives)\n"
    "  --help                          this text\n"
    "\n"
    "options of the reports:\n"
    "  --format text|tsv|json          summary, dirs, print, history, graph, growth: the report text,\n"
    "                                  tab-separated rows with a header row, or one JSON document\n"
    "  --format svg                    graph, growth: a picture (SVG) of the trend or of the growth\n"
    "  --last N                        print, history, growth: only the last N records\n"
    "  --since DATE                    print, history, growth: only records of DATE or later\n"
    "                                  (2024-03-01, 2024-03-01T08:00, local time unless an offset\n"
    "                                  follows)\n"
    "\n"
    "Exit status: 0 success, 1 fatal error or unreadable input, 2 wrong call, 3 a drive skipped\n"
    "(not present, mapped to another tree than its log, or being analyzed by another run).\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    std::fputs(usage, argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  mura::cli::useCliNotices();
  // A typo in the drive map would otherwise show only as a drive not present.
  for (const std::string& item : mura::store::skippedDriveMapItems())
    std::fprintf(stderr,
                 "mura-cli: MURA_DRIVES: %s: left out (each item is a letter C to Z, \"=\" and an absolute "
                 "path, each letter once)\n",
                 item.c_str());
  const std::string command = argv[1];
  const mura::cli::Args args(argv + 2, argv + argc);
  if (command == "analyze") return mura::cli::analyze(args);
  if (command == "summary") return mura::cli::summary(args);
  if (command == "dirs") return mura::cli::dirs(args);
  if (command == "print") return mura::cli::print(args);
  if (command == "history") return mura::cli::history(args);
  if (command == "graph") return mura::cli::graph(args);
  if (command == "growth") return mura::cli::growth(args);
  if (command == "drives") return mura::cli::drives(args);
  if (command == "forget") return mura::cli::forget(args);
  if (command == "move") return mura::cli::move(args);
  std::fprintf(stderr, "mura-cli: unknown command '%s'\n%s", command.c_str(), usage);
  return 2;
}

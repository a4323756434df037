#pragma once
// What a mura-cli command was given, parsed and checked by the command line (main.cpp) before the
// command runs, so that every command reads its options alike:
//   --format text|tsv|json|ndjson   text is the report as the program writes it; tsv a header row
//                            and rows of as many fields; json one document; ndjson one complete
//                            object per line (report_output.h); svg (graph, growth) a picture
//   --since DATE             only the records of DATE or later (forms of parseIsoDate, log_dates.h)
//   --last N                 only the last N records (of those --since leaves)
//   --top N                  at most N rows per ranking
//   --files                  growth: the files rather than the directories, and then
//   --subtree DIR            only the files below DIR
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "reports/record_index.h"

namespace mura::cli {

// svg: a picture, for graph and growth.
enum class Format { text, tsv, json, ndjson, svg };

struct ReportOptions {
  // The operands, by name.
  std::string log;      // LOG
  std::string path;     // history PATH
  std::string letters;  // analyze LETTERS
  char letter = 0;      // forget, move: the drive letter, upper case
  std::string series;   // graph: free, files or dirs
  int width = 78, height = 15;

  Format format = Format::text;
  std::optional<std::int64_t> since;
  std::optional<std::uint64_t> last;
  std::optional<std::uint64_t> top;
  std::string by;         // dirs, growth: files or bytes ("" when not given)
  bool changes = false;   // analyze
  bool quiet = false;     // analyze
  bool exitCode = false;  // analyze: exit status 4 when a change was logged
  std::string metrics;    // analyze: the metrics file written at the end of the run
  std::string output;     // metrics: the file written in place of standard output
  bool subtree = false;   // dirs, growth
  bool files = false;     // growth: files rather than directories
  std::string within;     // growth --files --subtree DIR: the directory ("" for the whole drive)
};

// Whether each record of the index is selected by --since and --last.
std::vector<bool> selectedRecords(const std::vector<RecordIndexEntry>& index, const ReportOptions& options);

}  // namespace mura::cli

#pragma once
// The options mura-cli's reports share, parsed in one place so that every command reads them alike:
//   --format text|tsv|json   text is the report as the program writes it; tsv a header row and rows
//                            of as many fields; json one document (report_output.h)
//   --since DATE             only the records of DATE or later (forms of parseIsoDate, log_dates.h)
//   --last N                 only the last N records (of those --since leaves)
//   --changes, --quiet       flags of analyze
//   --subtree                directories with everything below them (a flag)
//   --files                  growth: files rather than directories (a flag)
//   --top N                  at most N rows per ranking
// "--option value" and "--option=value" are both taken; every other word is an operand.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/commands.h"
#include "reports/record_index.h"

namespace mura::cli {

enum class Format { text, tsv, json, svg };

enum ReportOption : unsigned {
  optionFormat = 1,
  optionSince = 2,
  optionLast = 4,
  optionChanges = 8,   // --changes, a flag
  optionQuiet = 16,    // --quiet, a flag
  optionSubtree = 32,  // --subtree, a flag
  optionTop = 64,
  optionFiles = 128,  // --files, a flag
  optionSvg = 256,    // --format svg besides the others (graph, growth)
};

struct ReportOptions {
  Format format = Format::text;
  std::optional<std::int64_t> since;
  std::optional<std::uint64_t> last;
  bool changes = false;
  bool quiet = false;
  bool subtree = false;
  bool files = false;
  std::optional<std::uint64_t> top;
  std::vector<std::string> operands;
};

// Parses the words after the command, taking only the allowed options (and "--by" when byAllowed is
// given: its value goes to *by). Returns the problem in words, or nullopt when the words are good.
std::optional<std::string> parseReportOptions(const Args& args, unsigned allowed, ReportOptions& out,
                                              std::string* by = nullptr);

// A call with wrong words: the problem (when there is one) and the usage line on standard error;
// returns the exit status 2.
int wrongCall(const std::string& problem, const char* usage);

// Whether each record of the index is selected by --since and --last.
std::vector<bool> selectedRecords(const std::vector<RecordIndexEntry>& index, const ReportOptions& options);

}  // namespace mura::cli

#pragma once
// The directories of the last analysis ranked by their subtree totals: each directory's files and
// bytes with those of every directory below it, as disk-usage browsers show them.
//   "          BYTES       SIZE      FILES  PATH", then bytes in 15, the same in a human unit in 11,
//   files in 11, two blanks, the path; largest first by the chosen key, equal keys in path order.
//   Lines end with the caller's line end (text_lines.h).
// Bytes are exact: the path list's sums wrap at 2^32, so they are summed again from the drive file
// beside the log when it is there and agrees with the path list.
#include <ostream>
#include <vector>

#include "reports/log_reader.h"
#include "reports/path_summary.h"
#include "reports/text_lines.h"

namespace mura {

// Every directory of the reader's remaining path list entries with its subtree's totals, ranked.
std::vector<PathSummaryEntry> rankedSubtrees(LogReader& reader, PathOrder order);
// Directories below an alias are shown by their path (reports/log_aliases.h).
void writeSubtreeSummary(const std::vector<PathSummaryEntry>& ranked, std::ostream& out, LineEnd lineEnd,
                         const store::PathAliases& aliases = {});

}  // namespace mura

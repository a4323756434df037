#pragma once
// The directory summaries: every directory of the path list, largest first.
//   by files: "FILES    BYTES  PATH", then files in 5, bytes in 9, two blanks, the path
//   by bytes: "    BYTES FILES  PATH", then bytes in 9, files in 6, two blanks, the path
// Equal keys keep the path list's order. A number wider than its column pushes the line right.
// Lines end with the caller's line end (text_lines.h).
#include <ostream>
#include <vector>

#include "reports/log_reader.h"
#include "reports/text_lines.h"

namespace mura {

enum class PathOrder { byFiles, byBytes };

// Reads the reader's remaining path list entries. When memory runs out while they are gathered,
// the low-memory warning is given and the entries gathered so far are listed.
// The reader's remaining path list entries in the order of the summary (same low-memory rule).
std::vector<PathSummaryEntry> rankedPaths(LogReader& reader, PathOrder order);
void writePathSummary(LogReader& reader, std::ostream& out, LineEnd lineEnd, PathOrder order);

}  // namespace mura

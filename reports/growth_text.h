#pragma once
// The growth report as text:
//   a head of three lines (the log and the key, the span, the drive's change), a line for analyses
//   whose growth is not known, then the two rankings, each under its title and the column line
//   "        BYTES        SIZE      FILES  PATH": the signed bytes in 13, the same in a human unit
//   (B, KiB, MiB, GiB, TiB, PiB, one decimal) in 12, the signed files in 11, two blanks, the path.
//   A ranking without rows says "(none)". Lines end with the caller's line end
//   (text_lines.h).
// The files' growth: the same head (the log and "by file", with " in DIR" when kept to one), the span,
// a line for analyses whose sizes are not known, then "Files that took most space" and "Files that
// freed most space", each under "        BYTES        SIZE  PATH": the signed bytes in 13, the same
// in a human unit in 12, two blanks, the file's path. Paths are written as the screen shows them
// (text/shown_text.h).
#include <ostream>
#include <string_view>

#include "reports/file_growth.h"
#include "reports/growth.h"
#include "reports/text_lines.h"
#include "store/path_aliases.h"

namespace mura {

// Directories below an alias are shown by their path (reports/log_aliases.h).
void writeGrowthText(const Growth& growth, const GrowthOptions& options, std::string_view logName,
                     std::ostream& out, LineEnd lineEnd, const store::PathAliases& aliases = {});
// The two file lists alone (the full-screen report puts them below the directories').
void writeFileRankings(const FileGrowth& growth, std::ostream& out, LineEnd lineEnd,
                       const store::PathAliases& aliases = {});
void writeFileGrowthText(const FileGrowth& growth, std::string_view logName, std::string_view within,
                         std::ostream& out, LineEnd lineEnd, const store::PathAliases& aliases = {});

}  // namespace mura

#pragma once
// The growth report as text:
//   a head of three lines (the log and the key, the span, the drive's change), a line for analyses
//   whose growth is not known, then the two rankings, each under its title and the column line
//   "        BYTES        SIZE      FILES  PATH": the signed bytes in 13, the same in a human unit
//   (B, KiB, MiB, GiB, TiB, PiB, one decimal) in 12, the signed files in 11, two blanks, the path.
//   A ranking without rows says "(none)". Lines end with CR LF (text_lines.h).
#include <ostream>
#include <string_view>

#include "reports/growth.h"
#include "store/path_aliases.h"

namespace mura {

// Directories below an alias are shown by their path (reports/log_aliases.h).
void writeGrowthText(const Growth& growth, const GrowthOptions& options, std::string_view logName,
                     std::ostream& out, const store::PathAliases& aliases = {});

}  // namespace mura

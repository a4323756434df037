#pragma once
// The stored path of a subdirectory of the analyzed drive: its parent's path, its name and a backslash,
// or, when that would pass what a string field holds, the alias of its host path (store/path_aliases.h).
#include <string>

#include "analysis/drive_analysis.h"

namespace mura {

std::string subdirectoryPath(DriveAnalysis& analysis, const std::string& parent, const std::string& name,
                             const std::string& host);
// The alias of the subdirectory at a host path below the drive's root, made when it has none.
std::string aliasedPath(DriveAnalysis& analysis, const std::string& parent, const std::string& host);

// True for a directory stored under an alias or below one.
inline bool isAliased(const DriveAnalysis& analysis, const std::string& path) {
  return analysis.aliases.aliasOf(path).has_value();
}

}  // namespace mura

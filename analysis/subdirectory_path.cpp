/*
 * Joins parent and name first, and only when the result does not fit asks the analysis's aliases,
 * passing the host path relative to the root.
 */
#include "analysis/subdirectory_path.h"

#include <algorithm>

#include "analysis/directory_listing.h"

namespace mura {

std::string subdirectoryPath(DriveAnalysis& analysis, const std::string& parent, const std::string& name,
                             const std::string& host) {
  std::string path = childPath(parent, name);
  return pathFits(path) ? path : aliasedPath(analysis, parent, host);
}

std::string aliasedPath(DriveAnalysis& analysis, const std::string& parent, const std::string& host) {
  std::string_view below(host);
  // Cut by length alone, so host must begin with hostRoot: "/mnt/c/a/b" under "/mnt/c" leaves
  // "/a/b", then "a/b"; min keeps a shorter host from overrunning.
  below.remove_prefix(std::min(below.size(), analysis.hostRoot.size()));
  while (below.starts_with('/')) below.remove_prefix(1);
  return analysis.aliases.aliasFor(analysis.root, parent, std::string(below));
}

}  // namespace mura

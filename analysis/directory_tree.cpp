/*
 * Builds the sorted directory set of a drive by walking the host tree depth first. The walk
 * appends in the order found and the constructor sorts once at the end; from then on search relies
 * on that order and insert keeps it.
 */
#include "analysis/directory_tree.h"

#include <algorithm>

#include "analysis/directory_listing.h"
#include "store/memory.h"
#include "store/notices.h"

namespace mura {

namespace {
bool byPath(const TDirTreeCollection::Item& a, const TDirTreeCollection::Item& b) {
  return a.path < b.path;
}
}  // namespace

TDirTreeCollection::TDirTreeCollection(const std::string& root, const std::string& hostRoot, ChildPath childPath,
                                       const ExcludeRules* rules)
    : childPath_(std::move(childPath)), rules_(rules) {
  std::string top = root;
  if (top.empty() || top.back() != '\\') top += '\\';
  items_.push_back({top, hostRoot});
  // Memory already low leaves a set of the root alone, which needs no sorting.
  if (store::memoryLow()) {
    lowMemoryWarning();
    return;
  }
  scanSubdirectories(top, hostRoot);
  // Paths are unique by construction; sorting once keeps a large tree from costing a shift per insert.
  std::sort(items_.begin(), items_.end(), byPath);
  items_.erase(std::unique(items_.begin(), items_.end(),
                           [](const Item& a, const Item& b) { return a.path == b.path; }),
               items_.end());
}

bool TDirTreeCollection::search(const std::string& path, std::size_t& index) const {
  // The probe's host can stay empty because byPath compares paths only.
  auto it = std::lower_bound(items_.begin(), items_.end(), Item{path, {}}, byPath);
  index = static_cast<std::size_t>(it - items_.begin());
  return it != items_.end() && it->path == path;
}

// Later items shift up by one, so indexes taken from earlier searches at or past this place no
// longer hold.
bool TDirTreeCollection::insert(Item item) {
  std::size_t index;
  if (search(item.path, index)) return false;
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
  return true;
}

// The constructor's call runs this version even for a derived class that overrides it. A directory
// the rules exclude is not entered, so its whole subtree stays out with it.
void TDirTreeCollection::scanSubdirectories(const std::string& path, const std::string& host) {
  std::vector<store::DirEntry> entries;
  store::readHostDirectory(host, entries);
  const ExcludeRules::Directory rules = rules_ ? rules_->directory(host) : ExcludeRules::Directory();
  for (const auto& entry : entries) {
    if (!isSubdirectory(entry) || rules.excluded(entry.hostName, true)) continue;
    std::string childHost = hostChild(host, entry.hostName);
    std::string child = childPath_(path, entry.name(), childHost);
    scanSubdirectories(child, childHost);
    // Moved only after the recursion, which reads both strings by reference. A subdirectory
    // therefore lands before its parent until the constructor sorts.
    items_.push_back({std::move(child), std::move(childHost)});
    if (store::memoryLow()) {
      lowMemoryWarning();
      break;
    }
  }
}

}  // namespace mura

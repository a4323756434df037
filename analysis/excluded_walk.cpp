/*
 * Walks a drive through a ReadAheadPool that holds the exclude rules, and reports the entries
 * those rules left out. walkExcluded returns early when the drive is not present or its rules have
 * a problem; otherwise Walker recurses on the calling thread, taking each listing from the pool
 * while workers read ahead. The recursion shares one ExcludedWalk for its counts.
 */
#include "analysis/excluded_walk.h"

#include "analysis/directory_listing.h"
#include "analysis/drive_excludes.h"
#include "analysis/drive_files.h"
#include "analysis/read_ahead.h"
#include "store/drives.h"

namespace mura {

namespace {

struct Walker {
  ReadAheadPool& pool;
  const ExcludeRules& rules;
  ExcludedWalk& result;
  const std::function<void(const LeftOutItem&)>& each;

  void walk(const std::string& path, const std::string& host, const ReadAheadPool::Handle& handle) {
    std::vector<ReadAheadPool::Handle> subdirectories;
    const Listing listing = pool.take(handle, &subdirectories);
    for (const auto& entry : listing.leftOut) {
      const bool directory = isSubdirectory(entry);
      if (!directory && !isRecordedFile(entry)) continue;
      ++(directory ? result.directories : result.files);
      // The listing keeps only the entries, so the rules are asked again for the pattern. It
      // belongs to walkExcluded's local excludes: a callback must not keep the pointer beyond the
      // walk.
      each({hostChild(host, entry.hostName), directory, rules.decide(host, entry.hostName, directory)});
    }
    for (std::size_t k = 0; k < listing.subdirectories.size(); ++k) {
      const store::DirEntry& entry = listing.entries[listing.subdirectories[k]];
      // Handles follow listing.subdirectories, not entries: with subdirectories at entries 1 and
      // 3, k = 1 pairs handle 1 with entry 3.
      const auto& sub = subdirectories[k];
      const std::string child = childPath(path, entry.name());
      if (pathFits(child)) walk(child, hostChild(host, entry.hostName), sub);
    }
  }
};

}  // namespace

ExcludedWalk walkExcluded(char letter, const std::string& dataFolder,
                          const std::function<void(const LeftOutItem&)>& each) {
  ExcludedWalk result;
  const auto root = store::mappedRoot(letter);
  result.hostRoot = root.value_or("");
  if (!root || store::rootStateOf(letter) != store::RootState::present) {
    result.result = ExcludedWalk::Result::notPresent;
    result.message = std::string("Drive ") + letter + ": is not present";
    return result;
  }
  const DriveExcludes excludes = loadDriveExcludes(driveFilesOf(letter, dataFolder), letter, *root);
  result.patterns = excludes.rules.count();
  if (!excludes.problem.empty()) {
    result.result = ExcludedWalk::Result::refused;
    result.message = excludes.problem;
    return result;
  }
  // Declared after excludes and so destroyed before it: the pool's destructor joins the workers,
  // which use the rules.
  ReadAheadPool pool(ReadAheadPool::defaultThreads(), &excludes.rules);
  Walker walker{pool, excludes.rules, result, each};
  walker.walk(std::string{letter, ':', '\\'}, *root, pool.walk(*root));
  return result;
}

}  // namespace mura

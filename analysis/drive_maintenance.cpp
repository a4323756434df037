#include "analysis/drive_maintenance.h"

#include <cctype>

#include "analysis/drive_files.h"
#include "store/drive_commit.h"
#include "store/drive_lock.h"
#include "store/drive_root_file.h"
#include "store/drives.h"
#include "store/file_digest.h"
#include "store/files.h"
#include "store/tree_seal.h"

namespace mura {

namespace {

template <typename Change>
MaintenanceResult underLock(char letter, const std::string& dataFolder, Change change) {
  const store::DriveFiles files = driveFilesOf(letter, dataFolder);
  store::DriveLock lock = store::DriveLock::take(files.lock, store::lockPatience);
  if (lock.state() == store::DriveLock::State::busy) return MaintenanceResult::locked;
  // Neither busy nor held means the lock could not be taken for another reason, which must not be
  // reported as another run.
  if (!lock.held()) return MaintenanceResult::failed;
  // A commit that still cannot be finished keeps its work files for the next try.
  if (!store::settleInterruptedAnalysis(files, lock)) return MaintenanceResult::failed;
  return change(files) ? MaintenanceResult::done : MaintenanceResult::failed;
}

// A file that is already gone counts as removed, so forgetting a tree twice, or one half
// forgotten, still succeeds.
bool removed(const std::string& path) {
  return store::removeFile(path) || !store::fileExists(path);
}

// The stored tree's seal bound to the drive's new root, its files' digests kept: the next analysis
// compares the stored tree with the new tree. A damaged seal stays as it is, for Forget Tree.
bool rebindSeal(const store::DriveFiles& files, const std::string& identity) {
  const auto& side = files.sideFiles[store::DriveFiles::sealSide];
  store::StoredSeal stored = store::readTreeSeal(side.final);
  if (stored.state != store::StoredSeal::State::read) return true;
  stored.seal.rootDigest = store::digestOf(identity);
  return store::writeTreeSeal(side.work, stored.seal) && store::renameFile(side.work, side.final);
}

}  // namespace

MaintenanceResult forgetStoredTree(char letter, const std::string& dataFolder) {
  letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  return underLock(letter, dataFolder, [](const store::DriveFiles& files) {
    // The path list first: without it the drive file is never read. The alias table belongs to the
    // stored tree (a damaged one stops every analysis too). The seal last: a forget cut short leaves
    // half a stored tree, which stops the next analysis until it is run again, never a tree the
    // analysis would trust unsealed.
    return removed(files.pathList) && removed(files.driveFile) &&
           removed(files.sideFiles[store::DriveFiles::aliasSide].final) &&
           removed(files.sideFiles[store::DriveFiles::sealSide].final);
  });
}

MaintenanceResult moveDriveRoot(char letter, const std::string& dataFolder) {
  letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  auto root = store::mappedRoot(letter);
  if (!root || store::rootStateOf(letter) != store::RootState::present) return MaintenanceResult::notPresent;
  return underLock(letter, dataFolder, [&](const store::DriveFiles& files) {
    const auto& side = files.sideFiles[store::DriveFiles::rootSide];
    // The stored time stamps stay in the drive's zone; the file system there now is taken on purpose.
    store::StoredRoot moved;
    moved.state = store::StoredRoot::State::read;
    moved.root = *root;
    moved.fileSystemTop = store::isFileSystemTop(*root);
    moved.zone = store::readStoredRoot(side.final).zone;
    if (moved.fileSystemTop) moved.fileSystem = store::fileSystemIdentity(*root);
    return store::writeStoredRoot(side.work, moved) && store::syncFile(side.work) &&
           store::renameFile(side.work, side.final) && rebindSeal(files, store::rootIdentity(moved)) &&
           store::syncDirectory(files.folder);
  });
}

std::string maintenanceText(MaintenanceResult result, char letter) {
  const std::string drive{static_cast<char>(std::toupper(static_cast<unsigned char>(letter))), ':'};
  switch (result) {
    case MaintenanceResult::done:
      return {};
    case MaintenanceResult::locked:
      return "Drive " + drive + " is being analyzed by another run";
    case MaintenanceResult::notPresent:
      return "Drive " + drive + " is not present";
    case MaintenanceResult::failed:
      return "The files of drive " + drive + " cannot be changed";
  }
  return {};
}

}  // namespace mura

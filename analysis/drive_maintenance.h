#pragma once
// Two deliberate repairs of a drive's stored data that keep its change log:
//
// - forgetting the stored tree: the drive file and path list go, so the next analysis is a first one
//   and its record is appended to the log as it stands (for a damaged drive file or path list);
// - moving the drive to the tree its letter maps to now: the drive's root file names the new tree (and
//   the file system mounted there now, another disk on the same mount point), so the next analysis
//   compares the stored tree with it and logs the differences as changes.
//
// Both run under the drive's lock, after an interrupted commit has been finished.
#include <string>

namespace mura {

enum class MaintenanceResult {
  done,
  locked,      // another run is analyzing the drive: nothing was changed
  notPresent,  // move only: the letter maps to no tree that can be analyzed
  failed,      // the files could not be changed
};

// dataFolder "" is the current directory.
MaintenanceResult forgetStoredTree(char letter, const std::string& dataFolder = {});
MaintenanceResult moveDriveRoot(char letter, const std::string& dataFolder = {});

// The text that tells the user the result ("" for done).
std::string maintenanceText(MaintenanceResult result, char letter);

}  // namespace mura

#include "app/common/program_folder.h"

#include <string>

#include "store/drives.h"
#include "store/files.h"

namespace mura {

namespace {

// The mapped drive whose tree holds the path: the deepest root that is a prefix of it.
int driveHolding(const std::string& path) {
  int best = -1;
  std::size_t bestLength = 0;
  for (const store::DriveMapping& d : store::driveMap()) {
    const std::string& root = d.root;
    const bool inside = path.compare(0, root.size(), root) == 0 &&
                        (root == "/" || path.size() == root.size() || path[root.size()] == '/');
    if (inside && (best < 0 || root.size() > bestLength)) {
      best = d.letter - 'A';
      bestLength = root.size();
    }
  }
  return best;
}

}  // namespace

void restoreProgramFolder() {
  const std::string folder = store::dataDirectory();
  if (folder.empty()) return;
  const int drive = driveHolding(folder);
  if (drive >= 0) store::setCurrentDrive(drive);
  store::changeDirectory(folder);
}

}  // namespace mura

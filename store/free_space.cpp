/*
 * Turns the block counts of a present drive's file system into bytes; an absent drive or a failed
 * query leaves ok false and both sizes 0.
 */
#include "store/free_space.h"

#include <sys/statvfs.h>

#include "store/drives.h"

namespace mura::store {

FreeSpace freeSpace(char driveLetter) {
  FreeSpace result;
  auto root = driveRoot(driveLetter);
  struct statvfs st;
  if (!root || ::statvfs(root->c_str(), &st) != 0) return result;
  result.ok = true;
  result.bytesFree = static_cast<std::uint64_t>(st.f_bavail) * st.f_frsize;
  result.totalBytes = static_cast<std::uint64_t>(st.f_blocks) * st.f_frsize;
  return result;
}

}  // namespace mura::store

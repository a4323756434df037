/*
 * Mounts a tmpfs, with at_ left empty unless that worked.
 */
#include "tmpfs_mount.h"

#include <sys/mount.h>

#include <cerrno>

namespace mura::testing {

TmpfsMount::TmpfsMount(std::string at, const std::string& size) {
  const std::string options = "size=" + size;
  if (::mount("tmpfs", at.c_str(), "tmpfs", 0, options.c_str()) == 0)
    at_ = std::move(at);
  else
    error_ = errno;
}

TmpfsMount::~TmpfsMount() {
  // Detaching works even while files on the mount are still open.
  if (mounted()) ::umount2(at_.c_str(), MNT_DETACH);
}

bool TmpfsMount::unmount() {
  if (!mounted() || ::umount2(at_.c_str(), 0) != 0) return false;
  // Now mounted() is false and the destructor skips its own unmount.
  at_.clear();
  return true;
}

}  // namespace mura::testing

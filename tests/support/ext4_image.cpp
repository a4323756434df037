#include "ext4_image.h"

#include <sys/mount.h>
#include <unistd.h>

#include <cstdlib>

#include "shell_quote.h"

namespace mura::testing {

Ext4Image::Ext4Image(std::string path) : path_(std::move(path)) {
  if (::geteuid() != 0) return;
  const std::string command = "truncate -s 8M " + shellQuoted(path_) + " && mkfs.ext4 -q -F " +
                              shellQuoted(path_) + " >/dev/null 2>&1";
  made_ = std::system(command.c_str()) == 0;
}

Ext4Image::~Ext4Image() {
  if (!mountedAt_.empty()) ::umount2(mountedAt_.c_str(), MNT_DETACH);
}

bool Ext4Image::mount(const std::string& at) {
  if (!made_ || !mountedAt_.empty()) return false;
  const std::string command =
      "mount -o loop " + shellQuoted(path_) + " " + shellQuoted(at) + " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return false;
  mountedAt_ = at;
  return true;
}

bool Ext4Image::unmount() {
  // The loop device is let go with the mount (mount -o loop sets it to clear itself), so the next
  // image mounted takes the same device name, as a disk plugged in again does.
  if (mountedAt_.empty() || ::umount2(mountedAt_.c_str(), 0) != 0) return false;
  mountedAt_.clear();
  return true;
}

}  // namespace mura::testing

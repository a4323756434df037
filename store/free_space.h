#pragma once
// Free space of a drive: statvfs of its root, the space available to an unprivileged user and the total.
#include <cstdint>

namespace mura::store {

struct FreeSpace {
  bool ok = false;
  std::uint64_t bytesFree = 0;
  std::uint64_t totalBytes = 0;
};

FreeSpace freeSpace(char driveLetter);

}  // namespace mura::store

#pragma once
// One directory entry of the path list as the log reader returns it.
#include <cstdint>
#include <string>

namespace mura {

struct PathSummaryEntry {
  std::string path;              // as stored: drive, colon, path and trailing "\" (up to 254 bytes)
  std::int64_t files = 0;        // number of files in the directory
  std::int64_t bytes = 0;        // sum of their sizes, modulo 2^32 as the path list stores it
  std::uint64_t fileOffset = 0;  // position of the directory's entry in the drive file
};

}  // namespace mura

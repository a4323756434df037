#pragma once
// One file of a directory as the analysis records it: the stored form of a directory entry.
#include <cstdint>
#include <string>

namespace mura {

struct FileRecord {
  std::uint8_t attribute = 0;
  std::uint32_t timestamp = 0;  // DOS packed time in the low 16 bits, packed date in the high 16
  std::uint64_t size = 0;
  std::string name;  // stored form (store/stored_names.h)
};

}  // namespace mura

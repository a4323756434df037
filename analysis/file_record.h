#pragma once
// One file of a directory as the analysis records it: the stored form of a directory entry.
#include <cstdint>
#include <string>
#include <string_view>

namespace mura {

struct FileRecord {
  std::uint8_t attribute = 0;
  std::uint32_t timestamp = 0;  // DOS packed time in the low 16 bits, packed date in the high 16
  std::uint64_t size = 0;
  std::string name;  // stored form (store/stored_names.h)
};

// The same, its name held elsewhere.
struct FileView {
  std::uint8_t attribute = 0;
  std::uint32_t timestamp = 0;
  std::uint64_t size = 0;
  std::string_view name;
  FileView(std::uint8_t a, std::uint32_t t, std::uint64_t s, std::string_view n)
      : attribute(a), timestamp(t), size(s), name(n) {}
  FileView(const FileRecord& r) : FileView(r.attribute, r.timestamp, r.size, r.name) {}
};

}  // namespace mura

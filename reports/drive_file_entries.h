#pragma once
// A folder's entry of the drive file: the folder's path and its file count, then per file an
// attribute byte, a time stamp, the size and the name.
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <utility>

#include "store/stored_fields.h"

namespace mura {

// The file count of the entry at the stream's position; nullopt when it is cut short or is another
// folder's entry.
inline std::optional<std::uint64_t> readEntryHead(std::istream& in, const std::string& folder) {
  auto path = store::getString(in);
  return path && *path == folder ? store::getWideWord(in) : std::nullopt;
}

struct StoredFileFields {
  std::uint64_t size = 0;
  std::string name;
};

// The next file of the entry; nullopt when it is cut short.
inline std::optional<StoredFileFields> readStoredFile(std::istream& in) {
  auto attribute = store::getByte(in);
  auto stamp = attribute ? store::getLong(in) : std::nullopt;
  auto size = stamp ? store::getWideLong(in) : std::nullopt;
  auto name = size ? store::getString(in) : std::nullopt;
  if (!name) return std::nullopt;
  return StoredFileFields{*size, std::move(*name)};
}

}  // namespace mura

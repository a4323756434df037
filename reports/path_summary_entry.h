#pragma once
// One directory entry of the path list as the log reader returns it.
#include <algorithm>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <utility>

#include "store/stored_fields.h"

namespace mura {

struct PathSummaryEntry {
  std::string path;              // as stored: drive, colon, path and trailing "\" (up to 254 bytes)
  std::int64_t files = 0;        // number of files in the directory
  std::int64_t bytes = 0;        // sum of their sizes, modulo 2^32 as the path list stores it
  std::uint64_t fileOffset = 0;  // position of the directory's entry in the drive file
};

// The entry at the stream's position: path, file count, byte sum and drive file position; nullopt at
// the end of the file or for an entry cut short.
inline std::optional<PathSummaryEntry> readPathListEntry(std::istream& in) {
  auto path = store::getString(in);
  auto files = path ? store::getWideWord(in) : std::nullopt;
  auto bytes = files ? store::getLong(in) : std::nullopt;
  auto offset = bytes ? store::getWideLong(in) : std::nullopt;
  if (!offset) return std::nullopt;
  return PathSummaryEntry{std::move(*path),
                          static_cast<std::int64_t>(std::min<std::uint64_t>(*files, INT64_MAX)), *bytes,
                          *offset};
}

}  // namespace mura

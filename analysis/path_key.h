#pragma once
// A 128-bit key of a directory path: the comparison keeps the stored directory set as keys, not as
// strings, so its memory stays small on drives with hundreds of thousands of directories.
#include <compare>
#include <cstdint>
#include <string_view>

namespace mura {

struct PathKey {
  std::uint64_t high = 0, low = 0;
  auto operator<=>(const PathKey&) const = default;
};

PathKey pathKey(std::string_view path);

}  // namespace mura

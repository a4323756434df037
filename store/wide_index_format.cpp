/*
 * Computes the wide index's checksum in one pass over the bytes.
 */
#include "store/wide_index_format.h"

#include "store/stored_fields.h"

namespace mura::wideindex {

std::uint64_t checksum(std::string_view bytes) {
  constexpr std::uint64_t start = 14695981039346656037ull;
  constexpr std::uint64_t factor = 1099511628211ull;
  std::uint64_t h = start;
  const char* p = bytes.data();
  std::size_t n = bytes.size();
  for (; n >= 8; n -= 8, p += 8) h = (h ^ store::littleValue(p, 8)) * factor;
  // One entry gives 32 + 52 = 84 bytes: ten whole words, then these 4.
  if (n > 0) h = (h ^ store::littleValue(p, n)) * factor;
  return h;
}

}  // namespace mura::wideindex

#pragma once
// Unsigned integers of a given byte count, least significant byte first: the fields of the record
// indexes and of the graph series file.
#include <cstdint>
#include <string>

namespace mura::littleendian {

inline void put(std::string& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

inline std::uint64_t get(const unsigned char* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(p[i]) << (8 * i);
  return v;
}

}  // namespace mura::littleendian

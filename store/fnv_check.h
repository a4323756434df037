#pragma once
// The check of the side files' blocks: 64-bit FNV-1a, each byte XORed in, then multiplied. A check can
// be carried over pieces: pass the check of what came before.
#include <cstdint>
#include <string_view>

namespace mura::store {

inline constexpr std::uint64_t fnvBasis = 0xcbf29ce484222325ull;

inline std::uint64_t fnvCheck(std::string_view bytes, std::uint64_t h = fnvBasis) {
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

}  // namespace mura::store

#include "analysis/path_key.h"

#include <cstring>

namespace mura {

namespace {

std::uint64_t mix(std::uint64_t h) {
  h ^= h >> 30;
  h *= 0xbf58476d1ce4e5b9ULL;
  h ^= h >> 27;
  h *= 0x94d049bb133111ebULL;
  h ^= h >> 31;
  return h;
}

std::uint64_t rotate(std::uint64_t v, int bits) {
  return (v << bits) | (v >> (64 - bits));
}

}  // namespace

PathKey pathKey(std::string_view path) {
  // Two independent 64-bit hashes, 8 bytes at a time (the last word padded with zeros; the length is
  // in both seeds), each with its own multiplier and rotation.
  std::uint64_t a = 0xcbf29ce484222325ULL ^ path.size(), b = 0x9e3779b97f4a7c15ULL ^ (path.size() << 32);
  for (std::size_t at = 0; at < path.size(); at += 8) {
    std::uint64_t w = 0;
    std::memcpy(&w, path.data() + at, path.size() - at < 8 ? path.size() - at : 8);
    a = rotate((a ^ w) * 0xff51afd7ed558ccdULL, 31);
    b = rotate((b ^ rotate(w, 17)) * 0xc4ceb9fe1a85ec53ULL, 29);
  }
  return {mix(a), mix(b ^ 0x2545f4914f6cdd1dULL)};
}

}  // namespace mura

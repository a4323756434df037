#include "analysis/path_key.h"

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

}  // namespace

PathKey pathKey(std::string_view path) {
  // Two independent 64-bit hashes: FNV-1a and a multiply-rotate hash with another seed.
  std::uint64_t a = 0xcbf29ce484222325ULL, b = 0x9e3779b97f4a7c15ULL ^ path.size();
  for (unsigned char c : path) {
    a = (a ^ c) * 0x100000001b3ULL;
    b = ((b ^ c) * 0xff51afd7ed558ccdULL);
    b = (b << 29) | (b >> 35);
  }
  return {mix(a), mix(b)};
}

}  // namespace mura

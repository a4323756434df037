#pragma once
// The wide record index MURAX.LRW beside MURAX.LOG, written by the log readers: one entry per record of
// the log. Little-endian:
//   offset 0    16 bytes     signature "MURA Wide Index" and its NUL
//   offset 16   unsigned 64  number of entries N: the log head's count, or more when that is 65535
//   offset 24   unsigned 64  length in bytes of the log the entries were read from
//   offset 32   N entries of 52 bytes, in record order:
//     +0   signed 64    time           calendar seconds after "</d>"
//     +8   signed 64    bytesFree      the number after "</bf>"
//     +16  signed 64    changes        change lines of the record
//     +24  signed 64    files          the number after "</nf>"
//     +32  signed 64    directories    the number after "</nd>"
//     +40  signed 64    offset         byte offset in the log of the record's date line; 0 for the
//                                      all-zero entries past the body's last record
//     +48  IEEE single  percentUnused  the number after "</u>"
//   offset 32 + 52 N   unsigned 64  checksum of every byte before it: over the bytes taken as
//                                      little-endian 64-bit words (the last one padded with zeros),
//                                      h = (h xor word) * 1099511628211 from h = 14695981039346656037
//
// Each step of the checksum is a one-to-one map of h, so a change of any one word, and so of any
// one byte, always changes the checksum.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace mura::wideindex {

inline constexpr char signature[16] = "MURA Wide Index";
inline constexpr std::size_t headSize = 32;
inline constexpr std::size_t entrySize = 52;
inline constexpr std::size_t checksumSize = 8;
inline constexpr std::size_t countOffset = 16, logLengthOffset = 24, entryOffsetField = 40;

// The file size for n entries.
constexpr std::size_t fileSize(std::size_t n) {
  return headSize + entrySize * n + checksumSize;
}

std::uint64_t checksum(std::string_view bytes);

}  // namespace mura::wideindex

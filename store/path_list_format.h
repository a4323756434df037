#pragma once
// The path list MURAX.PTH (written as MURAX.$$P): every directory with its file count and byte sum.
//
//   offset 0   string "MURA Path" (length byte 9)
//   offset 10  word directory count (saturated at 65535: then read entries up to the end of file)
//   offset 12  path entries in drive file order, no end marker: string path (as in the drive file),
//              wide word number of files, long sum of their sizes (wraps modulo 2^32), wide long
//              position of the entry's path string in the drive file (0 when it was not written)
#include <cstdint>

namespace mura::pathlist {

inline constexpr char signature[] = "MURA Path";
inline constexpr long countOffset = 10;
inline constexpr long firstEntryOffset = 12;
inline constexpr long minimumLength = 11;

}  // namespace mura::pathlist

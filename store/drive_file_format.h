#pragma once
// The drive file MURAX.FIL (written as MURAX.__S): every directory with its files, as at the last
// completed analysis. Fields as in stored_fields.h.
//
//   offset 0   byte 2 (object marker)
//   offset 1   byte '['
//   offset 2   string "MURA Drive" (length byte 10)
//   offset 13  word directory count (saturated at 65535: then read entries up to the ']')
//   offset 15  word 10
//   offset 17  word 10
//   offset 19  directory entries: string path with drive and trailing "\" ("C:\", "C:\DOS\"),
//              wide word n, then n file records: byte attribute, long time stamp (packed time low,
//              date high), wide long size, string name; records in ascending byte order of names
//   end        byte ']'
#include <cstdint>

namespace mura::drivefile {

inline constexpr std::uint8_t objectMarker = 2;
inline constexpr char openMark = '[';
inline constexpr char closeMark = ']';
inline constexpr char className[] = "MURA Drive";
inline constexpr std::uint16_t collectionLimit = 10;
inline constexpr std::uint16_t collectionDelta = 10;
inline constexpr long countOffset = 13;
inline constexpr long firstEntryOffset = 19;
inline constexpr long minimumLength = 16;

}  // namespace mura::drivefile

#pragma once
// The change log MURAX.LOG: an 11-byte head (record count, unsigned 16-bit little-endian; then
// "MURA Log" and a NUL), followed at once by text lines, each ended by a single line feed.
//
// A record, in this order:
//   "</d>"  calendar seconds of the analysis' start (local time converted by the C library)
//   "</bf>" bytes free (exact decimal; -999 when the query failed)
//   "</u>"  percent unused, general form with 2 decimals (only when the drive's size is not 0)
//   change lines (only when compared with a stored drive file and path list)
//   "<error> A processing error was recorded: all files may not be logged" (memory ran out)
//   "</ps>" directories left out because their path cannot be stored (only when not 0)
//   "</nd>" number of directories (exact decimal)
//   "</nf>" number of files (exact decimal)
//
// A change line: the 5-character attribute field (A, H, R, S or blank, then a blank), the directory
// path without drive (begins and ends with "\"), the stored file name, a blank and a change tag;
// "</b>" is followed by the signed size difference (+12, -4096).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace mura::changelog {

inline constexpr std::size_t headSize = 11;
// The head's count word stops here: a log of more records keeps this count, and readers then read
// every record up to the end of the log.
inline constexpr std::uint16_t saturatedCount = 65535;
inline constexpr char signature[] = "MURA Log";  // stored with its NUL: 9 bytes

inline constexpr char dateTag[] = "</d>";
inline constexpr char errorLine[] = "<error> A processing error was recorded: all files may not be logged";

struct TagLabel {
  std::string_view tag;
  std::string_view label;
};

// The totals table, in search order.
inline constexpr std::array<TagLabel, 7> totalsTags{{
    {"</bf>", "bytes free"},
    {"<error>", "Error: some files may not have been analyzed"},
    {"</fs>", "files skipped"},
    {"</nd>", "directories"},
    {"</nf>", "files"},
    {"</ps>", "paths skipped"},
    {"</u>", "percent unused"},
}};
enum TotalsTag {
  tagBytesFree = 0,
  tagError,
  tagFilesSkipped,
  tagDirectories,
  tagFiles,
  tagPathsSkipped,
  tagPercentUnused
};

// The change table, in search order.
inline constexpr std::array<TagLabel, 4> changeTags{{
    {"</a>", "absent"},
    {"</b>", "bytes"},
    {"</n>", "new"},
    {"</t>", "time changed"},
}};
enum ChangeTag { tagAbsent = 0, tagBytes, tagNew, tagTimeChanged };

// The 5-character attribute field of a change line.
std::string attributeField(std::uint8_t attr);

// "</u>" number form: general floating form with precision 2 counted after the point
// (45.678 -> 45.68, 45.0 -> 45, 0.0000238 -> 2.38e-05).
std::string percentText(double percent);

}  // namespace mura::changelog

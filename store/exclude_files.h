#pragma once
// The user's exclude files in the data folder, and the copy of them an analysis keeps with the drive.
//
// MURA.EXC holds patterns of host paths for every drive, MURAX.EXC patterns from the root of drive X
// (analysis/exclude_rules.h gives their rules). They are the user's: a link is followed.
//
// The kept copy MURAX.EXD, written with each analysis' commit, holds the texts the analysis used, so
// that the next one can tell a path taken back in by the rules from a new one: "MURA Excludes", a line
// feed, the 16 hex digits of the texts' digest, a line feed, then for the host file and the drive's
// file each its length in decimal, a line feed and its bytes.
#include <cstdint>
#include <string>
#include <string_view>

namespace mura::store {

inline constexpr char hostExcludeFile[] = "MURA.EXC";
// "MURAC.EXC" for C.
std::string driveExcludeFile(char letter);

struct ExcludeText {
  std::string path;
  bool present = false;
  std::string text;           // empty when absent
  std::string problem;        // why a present file cannot be read; empty when it was read
  std::int64_t modified = 0;  // nanoseconds since the epoch, when present
};
ExcludeText readExcludeFile(const std::string& path);

std::uint64_t excludesDigest(std::string_view hostText, std::string_view driveText);

struct KeptExcludes {
  bool read = false;  // false when absent or damaged
  std::uint64_t digest = 0;
  std::string hostText, driveText;
};
KeptExcludes readKeptExcludes(const std::string& file);
bool writeKeptExcludes(const std::string& file, std::string_view hostText, std::string_view driveText);

}  // namespace mura::store

#pragma once
// Names and paths as the stored formats hold them. A name is stored as the file system returns it
// (mixed case, UTF-8 bytes) unless the formats cannot hold it as it stands: a control byte (below 0x20,
// or 0x7F), a backslash (the path separator of the formats) or "<" (which would start a tag) would split
// or forge a log line. Such a name, and any name that already contains "%" followed by two hex digits,
// is stored escaped: each of those bytes and every "%" becomes "%" and two upper-case hex digits. The
// form is injective: a name stored as it stands never contains "%HH", an escaped one always does.
// A stored form still longer than 254 bytes keeps its first bytes and ends in "~" and 16 hex digits
// of a hash of the whole name, so that it stays unique, visible and within a string's length byte.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mura::store {

inline constexpr std::size_t maxStoredString = 254;

std::string storedName(std::string_view hostName);
// True when the stored form is the host name itself (the common case, checked without allocating).
bool storableAsIs(std::string_view hostName);
// The host name behind a stored form; nullopt for a shortened (hashed) form or a broken escape.
std::optional<std::string> hostNameOf(std::string_view storedName);
// True when a stored form is its host name as it stands (neither shortened nor escaped): hostNameOf
// would give it back unchanged, and the paths of a tree are mapped without a string per name.
bool namesItself(std::string_view storedName);

// Whether a stored string is one the formats can hold as the system writes them (a stored file may
// be damaged): a name is not empty and holds no byte that would split or forge a line; a directory
// path is the drive's root ("C:\") followed by names that each name a real entry (not "." or "..",
// no broken escape) and end in a backslash.
bool isStoredName(std::string_view name);
bool isStoredPath(std::string_view path, std::string_view root);
// One name of such a path.
bool isStoredPathName(std::string_view name);

// The 64-bit digest of a name or path that keeps shortened names and path aliases unique.
std::uint64_t nameDigest(std::string_view bytes);

// The product word in a name, without regard to case: such entries are never recorded.
bool containsProductWord(std::string_view name);

}  // namespace mura::store

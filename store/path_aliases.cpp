/*
 * Keeps a two-way table between short stored aliases and the host directories they stand for, and
 * translates paths in both directions through it. The analysis side asks aliasFor for an alias,
 * marks with keep those that were written, and writePathAliases saves just the marked ones.
 * Readers load the table with readPathAliases, then resolve stored paths with hostPath or go the
 * other way with storedPathBelowAlias. Both maps are filled together in add, so an alias found
 * through byHost_ is in entries_ too.
 */
#include "store/path_aliases.h"

#include <sstream>

#include "store/drive_commit.h"
#include "store/drives.h"
#include "store/files.h"
#include "store/stored_fields.h"
#include "store/stored_names.h"

namespace mura::store {

namespace {

constexpr char signature[] = "MURA Alias";
constexpr std::size_t digestDigits = 16;
constexpr char hexDigits[] = "0123456789ABCDEF";

// Digits run from the highest four bits down and keep leading zeros: a digest of 0x2A under "C:\"
// gives "C:\~000000000000002A\".
std::string aliasOfDigest(std::string_view root, std::uint64_t digest) {
  std::string alias(root);
  alias += '~';
  for (int shift = 60; shift >= 0; shift -= 4) alias += hexDigits[(digest >> shift) & 15];
  alias += '\\';
  return alias;
}

// Names joined by "/", each a real name: nothing that leaves the tree.
bool isHostBelowRoot(std::string_view host) {
  if (host.empty() || host.find('\0') != std::string_view::npos) return false;
  // The bound is <= so that a closing "/" is refused: in "a/" the second round starts at 2, the
  // size, and finds an empty name.
  for (std::size_t at = 0; at <= host.size();) {
    std::size_t end = host.find('/', at);
    if (end == std::string_view::npos) end = host.size();
    const std::string_view name = host.substr(at, end - at);
    if (name.empty() || name == "." || name == "..") return false;
    at = end + 1;
  }
  return true;
}

std::uint64_t quadAt(const std::string& bytes, std::size_t at) {
  return littleValue(bytes.data() + at, 8);
}

}  // namespace

bool isAliasPath(std::string_view path, std::string_view root) {
  // For "C:\" the length must be 3 + 16 + 2 = 21. Testing it first keeps the index of "~" inside
  // the path.
  if (path.size() != root.size() + digestDigits + 2 || !path.starts_with(root) || path[root.size()] != '~' ||
      path.back() != '\\')
    return false;
  for (char c : path.substr(root.size() + 1, digestDigits))
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

std::string hostBelowRoot(const std::string& hostRoot, std::string_view below) {
  std::string host = hostRoot;
  if (host.empty() || host.back() != '/') host += '/';
  host += below;
  return host;
}

const std::string& PathAliases::aliasFor(std::string_view root, const std::string& parent, const std::string& host) {
  if (auto known = byHost_.find(host); known != byHost_.end()) {
    // A directory already in the table keeps its alias, but its parent's stored path is replaced
    // by the one given now.
    entries_.find(known->second)->second.parent = parent;
    return known->second;
  }
  std::string alias = aliasOfDigest(root, nameDigest(host));
  // A host path holds no zero byte, so the salted text (path, zero byte, "1", "2" and so on)
  // cannot equal another directory's path.
  for (unsigned salt = 1; entries_.count(alias); ++salt)
    alias = aliasOfDigest(root, nameDigest(host + '\0' + std::to_string(salt)));
  add(alias, {parent, host});
  // The reference points into byHost_, whose elements stay in place when the map grows; it lasts
  // as long as the table's entry.
  return byHost_.find(host)->second;
}

bool PathAliases::add(std::string alias, PathAlias entry) {
  // Both keys are tested before either map changes, so a refused entry leaves the table as it was.
  if (entries_.count(alias) || byHost_.count(entry.host)) return false;
  byHost_.emplace(entry.host, alias);
  entries_.emplace(std::move(alias), std::move(entry));
  return true;
}

const PathAlias* PathAliases::find(std::string_view alias) const {
  auto it = entries_.find(alias);
  return it == entries_.end() ? nullptr : &it->second;
}

// Works for three-character roots. A path of 20 characters is an alias without its backslash; a
// longer one must have the backslash as its 21st character, or it is some other name. The view
// returned points at the table's key, not into path.
std::optional<std::string_view> PathAliases::aliasOf(std::string_view path) const {
  constexpr std::size_t length = 3 + 1 + digestDigits + 1;  // "C:\", "~", the digits, "\"
  if (entries_.empty() || path.size() < length - 1 || path[3] != '~') return std::nullopt;
  if (path.size() >= length && path[length - 1] != '\\') return std::nullopt;
  std::string alias(path.substr(0, length - 1));
  alias += '\\';
  auto it = entries_.find(alias);
  if (it == entries_.end()) return std::nullopt;
  return std::string_view(it->first);
}

std::optional<std::string> PathAliases::hostPath(const std::string& hostRoot, std::string_view dosPath) const {
  auto alias = aliasOf(dosPath);
  if (!alias) return hostPathBelow(hostRoot, dosPath);
  std::string directory = hostBelowRoot(hostRoot, find(*alias)->host);
  // The alias itself gives its directory, with a closing "/" only if the stored path had its
  // backslash.
  if (dosPath.size() <= alias->size()) return dosPath.size() == alias->size() ? directory + '/' : directory;
  // The rest is resolved as if the directory were the drive's root: "C:\~...\sub\f" becomes
  // "C:\sub\f" below it.
  std::string below(dosPath.substr(0, 2));
  below += dosPath.substr(alias->size() - 1);
  return hostPathBelow(directory, below);
}

std::optional<std::string> PathAliases::storedPathBelowAlias(std::string_view hostBelow) const {
  // The deepest alias above it: below that one no directory has another.
  for (std::size_t cut = hostBelow.rfind('/'); cut != std::string_view::npos && cut > 0;
       cut = hostBelow.rfind('/', cut - 1)) {
    // With an alias for "a/b", the path "a/b/c/f" is tried as "a/b/c", then "a/b", and gives the
    // alias followed by "c\f". The whole path is not looked up unless it ends in "/".
    auto known = byHost_.find(std::string(hostBelow.substr(0, cut)));
    if (known == byHost_.end()) continue;
    std::string path = known->second;
    for (std::size_t at = cut + 1; at <= hostBelow.size();) {
      std::size_t end = hostBelow.find('/', at);
      if (end == std::string_view::npos) end = hostBelow.size();
      if (end > at) path += storedName(hostBelow.substr(at, end - at)) + '\\';
      at = end + 1;
    }
    // The loop closes each name with a backslash; a path without a closing "/" must lose the last
    // one.
    if (!hostBelow.ends_with('/') && path.ends_with('\\')) path.pop_back();
    return path;
  }
  return std::nullopt;
}

void PathAliases::keep(std::string_view alias) {
  if (auto it = entries_.find(alias); it != entries_.end()) it->second.kept = true;
}

// On damaged, the table may already hold the entries read before the fault, so the caller must
// discard it.
AliasFile readPathAliases(const std::string& file, std::string_view root, PathAliases& into) {
  if (!fileExists(file)) return AliasFile::none;
  const std::optional<std::string> bytes = readWholeFile(file);
  if (!bytes || bytes->size() < 8) return AliasFile::damaged;
  const std::size_t end = bytes->size() - 8;
  if (quadAt(*bytes, end) != nameDigest(std::string_view(*bytes).substr(0, end))) return AliasFile::damaged;
  std::istringstream in(bytes->substr(0, end));
  auto head = getString(in);
  auto count = getQuad(in);
  if (!head || *head != signature || !count) return AliasFile::damaged;
  std::string last;
  for (std::uint64_t i = 0; i < *count; ++i) {
    auto alias = getString(in);
    auto parent = getString(in);
    auto length = getLong(in);
    // A length beyond the file's own size is refused before memory is set aside for it.
    if (!alias || !parent || !length || *length > end) return AliasFile::damaged;
    std::string host(*length, '\0');
    if (!in.read(host.data(), static_cast<std::streamsize>(host.size()))) return AliasFile::damaged;
    // Aliases must strictly ascend, which also rules out duplicates; last starts empty, so the
    // first alias passes.
    if (!isAliasPath(*alias, root) || *alias <= last || !isStoredPath(*parent, root) || *parent == *alias ||
        !isHostBelowRoot(host) || !into.add(*alias, {std::move(*parent), std::move(host)}))
      return AliasFile::damaged;
    last = std::move(*alias);
  }
  // Bytes left over between the counted entries and the digest make the file damaged.
  return in.peek() == std::char_traits<char>::eof() ? AliasFile::read : AliasFile::damaged;
}

PathAliases aliasesBeside(const std::string& logPath, char letter) {
  PathAliases table;
  const std::string root{letter, ':', '\\'};
  if (readPathAliases(driveFilesBeside(logPath).sideFiles[DriveFiles::aliasSide].final, root, table) !=
      AliasFile::read)
    return {};
  return table;
}

bool writePathAliases(const std::string& file, const PathAliases& table) {
  std::ostringstream out;
  putString(out, signature);
  std::uint64_t count = 0;
  // The count precedes the entries, so the kept ones are counted first; the reader refuses a count
  // that does not match.
  for (const auto& [alias, entry] : table.entries()) count += entry.kept ? 1 : 0;
  putQuad(out, count);
  // The map's order is the ascending alias order the reader requires.
  for (const auto& [alias, entry] : table.entries()) {
    if (!entry.kept) continue;
    putString(out, alias);
    putString(out, entry.parent);
    // The host path has a long length because it may exceed the 254 bytes of a string field.
    putLong(out, static_cast<std::uint32_t>(entry.host.size()));
    out.write(entry.host.data(), static_cast<std::streamsize>(entry.host.size()));
  }
  // Taken before the digest is appended, so that the digest covers just what precedes it.
  std::string bytes = out.str();
  putQuad(out, nameDigest(bytes));
  return writeWorkFile(file, out.str());  // a work name: made afresh, never through a link
}

}  // namespace mura::store

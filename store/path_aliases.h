#pragma once
// Short stored paths for directories whose stored path would not fit a string field (254 bytes).
//
// Such a directory is stored under an alias, a path of the drive's root made of "~" and 16 hex digits of
// a digest of its host path below the root ("C:\~3F9A0C1D7E22B401\"), and its subdirectories are stored
// below the alias as everywhere else. The digest is of the path below the root, so that a drive moved
// to another tree keeps its aliases. The drive's alias table MURAX.ALS (written as MURAX.$$A with the
// commit) maps each alias to its real parent's stored path and its host path:
//
//   string "MURA Alias"; quad entry count;
//   per entry, in ascending alias order: string alias, string parent, long length and the bytes of the
//   host path below the root (names joined by "/");
//   quad digest of every byte before it.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace mura::store {

struct PathAlias {
  std::string parent;  // the stored path of the real parent
  std::string host;    // below the drive's root: "node_modules/a/b"
  bool kept = false;   // written to the new drive file by this run
};

class PathAliases {
 public:
  // The alias of the directory at a host path below the root, made when it has none yet. Two host paths
  // never share one: when a digest is taken, the next free one of a salted digest is used.
  const std::string& aliasFor(std::string_view root, const std::string& parent, const std::string& host);
  // The entry an alias names, or null.
  const PathAlias* find(std::string_view alias) const;
  // The alias a stored path begins with, when the table knows it ("C:\~...\sub\" gives "C:\~...\"; the
  // path may lack its trailing backslash).
  std::optional<std::string_view> aliasOf(std::string_view path) const;
  // The host path a stored path names, an alias or a path below one replaced by its host path; nullopt
  // for one that names no host path (as store::hostPathBelow).
  std::optional<std::string> hostPath(const std::string& hostRoot, std::string_view dosPath) const;
  // The stored path of a host path below the root that lies below an alias ("a/.../d/file" gives
  // "C:\~...\d\file"), or nullopt when no directory above it has one.
  std::optional<std::string> storedPathBelowAlias(std::string_view hostBelow) const;
  // Marks an alias as written to the new drive file: only those go into the new table.
  void keep(std::string_view alias);
  bool empty() const { return entries_.empty(); }
  const std::map<std::string, PathAlias, std::less<>>& entries() const { return entries_; }
  // Adds an entry as read; false when the alias or its host path is in the table already.
  bool add(std::string alias, PathAlias entry);

 private:
  std::map<std::string, PathAlias, std::less<>> entries_;
  std::unordered_map<std::string, std::string> byHost_;
};

// True for a path of the alias form for this root ("C:\" then "~", 16 upper-case hex digits, "\").
bool isAliasPath(std::string_view path, std::string_view root);
// The host path joined: hostRoot "/srv/tree" and "a/b" give "/srv/tree/a/b".
std::string hostBelowRoot(const std::string& hostRoot, std::string_view below);

enum class AliasFile { none, read, damaged };
// Reads a drive's alias table into an empty table. A missing file reads as none; a file that does not
// read whole, fails its digest or holds an entry the analysis could not have written is damaged.
AliasFile readPathAliases(const std::string& file, std::string_view root, PathAliases& into);
// The alias table of the drive whose change log is logPath, for readers: empty when it is missing or
// damaged (the stored paths are then shown as they stand).
PathAliases aliasesBeside(const std::string& logPath, char letter);
// Writes the kept entries, synced. False when the file could not be written whole (errno says why).
bool writePathAliases(const std::string& file, const PathAliases& table);

}  // namespace mura::store

#pragma once
// Drive letters on Linux. Each letter C: to Z: is one directory tree of one file system. By default C:
// is "/", and D:, E:, ... are the other mounted device-backed file systems in mount-path order. The
// environment variable MURA_DRIVES ("C=/,D=/home,E=/srv/data") replaces the map. An unmapped letter
// is not present. The current drive is a letter kept by this layer, C: at start.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mura::store {

struct DriveMapping {
  char letter;       // 'C' to 'Z'
  std::string root;  // absolute host path of the tree's top, without a trailing '/' except for "/"
};

// The map in force (read from MURA_DRIVES or the mount table on first use).
const std::vector<DriveMapping>& driveMap();
// Replaces the map (tests, and MURA_DRIVES parsing); letters are upper-cased, A and B dropped.
void setDriveMap(std::vector<DriveMapping> map);
// Parses a MURA_DRIVES value; malformed items are skipped.
std::vector<DriveMapping> parseDriveMap(std::string_view text);
// Default map from a mount table in /proc/self/mounts form.
std::vector<DriveMapping> driveMapFromMounts(std::string_view mountsText);

// The root of a present drive: mapped, and its root a directory.
std::optional<std::string> driveRoot(char letter);
// The root a letter is mapped to, present or not.
std::optional<std::string> mappedRoot(char letter);

// Whether a drive's root can be analyzed: it must be a directory this process may list and search.
enum class RootState { present, missing, notDirectory, unsearchable };
RootState rootState(const std::string& root);

// Current drive as a number, 0 for A:.
int currentDrive();
// Selects the drive when it is mapped; otherwise the current drive stays.
void setCurrentDrive(int drive);

// The letters of the present drives from C on, up to the first absent one ("CD" for C, D and F).
std::string listPresentDrives();

// Host path of a DOS path on a mapped drive: "C:\home\ann\" -> "/home/ann/". Escaped name forms are
// decoded (stored_names.h); nullopt when the drive is unmapped or a component cannot be decoded.
std::optional<std::string> hostPath(std::string_view dosPath);
// The same below a drive root already looked up (driveRoot), for walks that convert many paths of one
// drive: the drive letter of the path is not looked at.
std::optional<std::string> hostPathBelow(const std::string& root, std::string_view dosPath);
// The stored path, without drive, of a host path under the drive's root: "/home/ann/a b" on C=/ gives
// "\home\ann\a b", each name in its stored form. A relative path is taken from the current directory;
// "." and ".." are resolved by their names, then, when that is not under the root, by the real path
// of the folder that holds the file (it may be gone). nullopt when the drive is unmapped or the path
// is not in its tree.
std::optional<std::string> storedPath(char letter, std::string_view hostPath);

}  // namespace mura::store

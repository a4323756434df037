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
  char letter;          // 'C' to 'Z'
  std::string root;     // absolute host path of the tree's top, without a trailing '/' except for "/"
  bool mounted = true;  // false for a kept letter whose file system is not mounted now
};

// The map in force (read from MURA_DRIVES or the mount table on first use).
const std::vector<DriveMapping>& driveMap();
// Whether MURA_DRIVES gives the map (else the mounts give it, kept stable).
bool driveMapGiven();
// Replaces the map (tests, and MURA_DRIVES parsing); letters are upper-cased, A and B dropped.
void setDriveMap(std::vector<DriveMapping> map);
// Parses a MURA_DRIVES value; malformed items and repeated letters are skipped (and added to skipped).
std::vector<DriveMapping> parseDriveMap(std::string_view text, std::vector<std::string>* skipped = nullptr);
// The items of MURA_DRIVES that parseDriveMap skips (none when it is not set).
std::vector<std::string> skippedDriveMapItems();
// Default map from a mount table in /proc/self/mounts form.
std::vector<DriveMapping> driveMapFromMounts(std::string_view mountsText);

// The default map is stable: the letters given to mounted file systems are kept in the drive map file
// (drivesFile, in the data folder) the first time they are used, so that a later mount never
// shifts them. A kept letter keeps its tree, and is not present while nothing is mounted there; a
// mounted file system without a letter takes the first letter that is free. The file holds one
// "D=/home" line per letter; C: is always "/".
inline constexpr char drivesFile[] = "MURA.DRV";
struct StableMap {
  std::vector<DriveMapping> map;
  std::string kept;  // the drive map file's new text
};
StableMap stableDriveMap(const std::vector<DriveMapping>& mounted, std::string_view keptText);

// The root of a present drive: mapped, and its root a directory.
std::optional<std::string> driveRoot(char letter);
// The root a letter is mapped to, present or not.
std::optional<std::string> mappedRoot(char letter);

// Whether a drive's root can be analyzed: it must be a directory this process may list and search.
enum class RootState { present, missing, notDirectory, unsearchable, notMounted };
RootState rootState(const std::string& root);
// The same for a letter's root; missing for a letter that is not mapped.
RootState rootStateOf(char letter);
// Whether a directory is the top of a mount ("/", a mounted file system, a bind mount):
// a drive whose root was one is not its tree while nothing is mounted there.
bool isFileSystemTop(const std::string& root);

// Current drive as a number, 0 for A:.
int currentDrive();
// Selects the drive when it is mapped; otherwise the current drive stays.
void setCurrentDrive(int drive);

// The letters of the present drives from C on ("CDF" for C, D and F). The letters of the default map
// are kept when their file system is unmounted, so a gap does not end the list.
std::string listPresentDrives();

// Host path of a DOS path on a mapped drive: "C:\home\ann\" -> "/home/ann/". Escaped name forms are
// decoded (stored_names.h); nullopt when the drive is unmapped or a component cannot be decoded.
std::optional<std::string> hostPath(std::string_view dosPath);
// The same below a drive root already looked up (driveRoot), for walks that convert many paths of one
// drive: the drive letter of the path is not looked at.
std::optional<std::string> hostPathBelow(const std::string& root, std::string_view dosPath);
// Appends the host name of one stored name of a path to a host path ("/" between them); false, and the
// path unchanged, when the name names no entry of the tree (as hostPathBelow fails for it).
bool appendHostName(std::string& hostPath, std::string_view storedName);
// The stored path, without drive, of a host path under a drive's root: "/home/ann/a b" under "/" gives
// "\home\ann\a b", each name in its stored form. A relative path is taken from the current directory;
// "." and ".." are resolved by their names, then, when that is not under the root, by the real path
// of the folder that holds the file (it may be gone). nullopt when the path is not in the tree.
std::optional<std::string> storedPathBelow(const std::string& root, std::string_view hostPath);

}  // namespace mura::store

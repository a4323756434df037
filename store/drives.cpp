/*
 * Maps drive letters to host directories and translates paths between the two. The map is loaded
 * once, on first use, from MURA_DRIVES or else from the mount table merged with the letters kept
 * in the data folder; a map given to setDriveMap before that takes their place. Lookups by letter
 * go through find(), and driveRoot answers only while the mapped directory is there. hostPath and
 * hostPathBelow turn a stored path into a host path, and storedPathBelow goes the other way for
 * paths inside the tree.
 */
#include "store/drives.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>

#include "store/files.h"
#include "store/stored_names.h"
#include "store/temporary_file.h"

namespace mura::store {

namespace {

// Set by setDriveMap as well as by the first load, so that a map given early is not overwritten
// when driveMap() is first called.
bool mapLoaded = false;
std::vector<DriveMapping> theMap;
int current = 2;  // C:

// The root "/" keeps its only slash: "/data//" becomes "/data", but "///" becomes "/".
std::string trimRoot(std::string root) {
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root;
}

// /proc/self/mounts writes blanks, tabs, newlines and backslashes as octal escapes.
std::string decodeMountField(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    // "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a blank. A first digit of at most 3 keeps the value
    // within one byte; a backslash without three such digits is copied as it stands.
    if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3' &&
        field[i + 2] >= '0' && field[i + 2] <= '7' && field[i + 3] >= '0' && field[i + 3] <= '7') {
      out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

// Only types listed here get a drive letter. Others, such as proc, tmpfs or nfs, are passed over.
bool realFileSystem(std::string_view type) {
  static const std::set<std::string_view> real{
      "ext2", "ext3", "ext4", "xfs",      "btrfs",   "vfat", "msdos", "exfat",   "ntfs",   "ntfs3",
      "zfs",  "f2fs", "jfs",  "reiserfs", "hfsplus", "hfs",  "udf",   "iso9660", "nilfs2", "bcachefs"};
  return real.count(type) != 0;
}

// "rw,subvol=/@home" gives "/@home". The "=" is part of the match, so "subvolid=256" is not taken
// for it; without the option the result is empty.
std::string subvolumeOf(std::string_view options) {
  std::size_t at = 0;
  while (at <= options.size()) {
    std::size_t end = options.find(',', at);
    if (end == std::string_view::npos) end = options.size();
    std::string_view opt = options.substr(at, end - at);
    if (opt.starts_with("subvol=")) return std::string(opt.substr(7));
    at = end + 1;
  }
  return {};
}

bool isDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A root given as a symbolic link (D=/data, where /data links elsewhere) is the tree it leads to: the
// directory search itself never follows links.
void resolveRoots(std::vector<DriveMapping>& map) {
  for (auto& m : map) {
    char* real = ::realpath(m.root.c_str(), nullptr);
    // A root that cannot be resolved, such as a directory that does not exist, keeps its text, so
    // its letter stays mapped and rootStateOf can tell what is wrong with it.
    if (real == nullptr) continue;
    m.root = real;
    std::free(real);
  }
}

// The pointer leads into the shared map and holds only until setDriveMap replaces it.
const DriveMapping* find(char letter) {
  letter = static_cast<char>(letter >= 'a' && letter <= 'z' ? letter - 32 : letter);
  for (const auto& m : driveMap())
    if (m.letter == letter) return &m;
  return nullptr;
}

}  // namespace

// Takes items such as "D=/data" separated by commas, so a root given here cannot hold a comma. The
// first item for a letter wins: "d=/data/,D=/x,B=/y" maps only D to "/data" and reports the other
// two as skipped. Empty items are passed over without a report.
std::vector<DriveMapping> parseDriveMap(std::string_view text, std::vector<std::string>* skipped) {
  std::vector<DriveMapping> out;
  std::size_t at = 0;
  while (at <= text.size()) {
    std::size_t end = text.find(',', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view item = text.substr(at, end - at);
    at = end + 1;
    if (item.empty()) continue;
    char letter = item[0];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 32);
    if (item.size() < 3 || item[1] != '=' || item[2] != '/' || letter < 'C' || letter > 'Z' ||
        std::any_of(out.begin(), out.end(), [&](const DriveMapping& m) { return m.letter == letter; })) {
      if (skipped) skipped->emplace_back(item);
      continue;
    }
    out.push_back({letter, trimRoot(std::string(item.substr(2)))});
  }
  return out;
}

// Parses the variable again only to collect the refused items, since the load of the map does not
// keep them.
std::vector<std::string> skippedDriveMapItems() {
  std::vector<std::string> skipped;
  if (const char* env = std::getenv("MURA_DRIVES"); env != nullptr) parseDriveMap(env, &skipped);
  return skipped;
}

// C is the root directory; the other file systems get letters from D in the order of their paths.
// With "/home" and "/mnt/usb" on disks of their own, D is "/home" and E is "/mnt/usb".
std::vector<DriveMapping> driveMapFromMounts(std::string_view mountsText) {
  struct Mount {
    std::string device, path, type, subvolume;
  };
  std::vector<Mount> mounts;
  std::string rootDevice, rootSubvolume;
  std::istringstream lines{std::string(mountsText)};
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string device, path, type, options;
    if (!(fields >> device >> path >> type >> options)) continue;
    // Decoding has to follow the split into fields, or a decoded blank in a path would cut it in
    // two.
    Mount m{decodeMountField(device), trimRoot(decodeMountField(path)), type, subvolumeOf(options)};
    if (m.path.empty() || m.path[0] != '/') continue;
    // A later mount on the same path hides the earlier one.
    std::erase_if(mounts, [&](const Mount& o) { return o.path == m.path; });
    if (m.path == "/") {
      // Set anew for each mount on "/", so the last one counts. A root of a type not listed leaves
      // the device empty, and then nothing is entered for it in seen.
      rootDevice = realFileSystem(m.type) ? m.device : std::string();
      rootSubvolume = m.subvolume;
    }
    mounts.push_back(std::move(m));
  }
  // Sorting by path makes the letters independent of the order in which the disks were mounted.
  std::sort(mounts.begin(), mounts.end(), [](const Mount& a, const Mount& b) { return a.path < b.path; });

  std::vector<DriveMapping> out{{'C', "/"}};
  // A tree is known by its device and subvolume together, so two btrfs subvolumes of one device
  // each get a letter. The root's pair goes in first, as C already covers it.
  std::set<std::pair<std::string, std::string>> seen;
  if (!rootDevice.empty()) seen.insert({rootDevice, rootSubvolume});
  char letter = 'D';
  for (const auto& m : mounts) {
    if (letter > 'Z') break;
    if (m.path == "/" || !realFileSystem(m.type)) continue;
    // A second mount of a tree already mapped (a bind mount) would count its files twice.
    if (!seen.insert({m.device, m.subvolume}).second) continue;
    out.push_back({letter++, m.path});
  }
  return out;
}

// Letters once given stay with their roots, even while a disk is away. With "D=/usb" kept and only
// "/home" mounted, D stays "/usb", marked as not mounted, and "/home" gets E.
StableMap stableDriveMap(const std::vector<DriveMapping>& mounted, std::string_view keptText) {
  StableMap out;
  std::vector<DriveMapping> kept;
  std::istringstream lines{std::string(keptText)};
  std::string line;
  // The first line to claim a letter or a root wins. C is ignored here because it is always "/".
  while (std::getline(lines, line))
    for (auto& m : parseDriveMap(line))
      if (m.letter != 'C' && std::none_of(kept.begin(), kept.end(), [&](const DriveMapping& k) {
            return k.letter == m.letter || k.root == m.root;
          }))
        kept.push_back(std::move(m));
  auto isMounted = [&](const std::string& root) {
    return std::any_of(mounted.begin(), mounted.end(), [&](const DriveMapping& m) { return m.root == root; });
  };
  for (auto& k : kept) k.mounted = isMounted(k.root);
  for (const auto& m : mounted) {
    if (m.root == "/" ||
        std::any_of(kept.begin(), kept.end(), [&](const DriveMapping& k) { return k.root == m.root; }))
      continue;
    // The lowest free letter is taken; letters of disks that are not mounted count as used.
    char letter = 'D';
    while (letter <= 'Z' &&
           std::any_of(kept.begin(), kept.end(), [&](const DriveMapping& k) { return k.letter == letter; }))
      ++letter;
    if (letter > 'Z') break;
    kept.push_back({letter, m.root, true});
  }
  // A fixed order keeps the text in out.kept the same while the mapping is the same, and
  // driveMap() writes the file only when that text differs.
  std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.letter < b.letter; });
  out.map.push_back({'C', "/", true});
  for (const auto& k : kept) {
    out.map.push_back(k);
    out.kept += std::string{k.letter, '='} + k.root + '\n';
  }
  return out;
}

bool driveMapGiven() {
  const char* env = std::getenv("MURA_DRIVES");
  return env != nullptr && *env != '\0';
}

const std::vector<DriveMapping>& driveMap() {
  // The walks' reader threads may ask first; the map is read once.
  static std::once_flag loaded;
  std::call_once(loaded, [] {
    if (mapLoaded) return;  // set by setDriveMap
    mapLoaded = true;
    const char* env = std::getenv("MURA_DRIVES");
    if (env != nullptr && *env != '\0') {
      theMap = parseDriveMap(env);
      resolveRoots(theMap);
    } else {
      const std::string text = readWholeFile("/proc/self/mounts").value_or("");
      const std::string file = dataDirectory() + "/" + drivesFile;
      // A kept map that cannot be read (a folder of that name) is as none.
      const std::string kept = readWholeFile(file).value_or("");
      StableMap stable = stableDriveMap(driveMapFromMounts(text), kept);
      theMap = std::move(stable.map);
      // Kept for the next start; a folder that cannot take it leaves the map as the mounts give it.
      if (stable.kept != kept) {
        TemporaryFile work = TemporaryFile::create(file);  // two starts at once
        if (work) {
          std::ofstream out(work.path(), std::ios::binary | std::ios::trunc);
          out << stable.kept;
          // Closing flushes the stream, so the test below also sees a write that fails only then,
          // and the old file is replaced only by a complete one.
          out.close();
          if (out) work.replace(file);
        }
      }
    }
  });
  return theMap;
}

// Letters outside C to Z are dropped, and the roots are trimmed and resolved like those from
// MURA_DRIVES. References obtained from driveMap() earlier show the new map afterwards.
void setDriveMap(std::vector<DriveMapping> map) {
  std::vector<DriveMapping> clean;
  for (auto& m : map) {
    char letter = m.letter >= 'a' && m.letter <= 'z' ? static_cast<char>(m.letter - 32) : m.letter;
    if (letter < 'C' || letter > 'Z') continue;
    clean.push_back({letter, trimRoot(std::move(m.root))});
  }
  resolveRoots(clean);
  theMap = std::move(clean);
  mapLoaded = true;
}

// Needs the directory to be there at the time of the call; mappedRoot gives the root even when the
// disk is not mounted.
std::optional<std::string> driveRoot(char letter) {
  const DriveMapping* m = find(letter);
  if (m == nullptr || !m->mounted || !isDirectory(m->root)) return std::nullopt;
  return m->root;
}

std::optional<std::string> mappedRoot(char letter) {
  const DriveMapping* m = find(letter);
  if (m == nullptr) return std::nullopt;
  return m->root;
}

RootState rootState(const std::string& root) {
  struct stat st;
  // EACCES means that a folder on the way may not be searched, so the root may well exist; other
  // errors count as missing.
  if (::stat(root.c_str(), &st) != 0) return errno == EACCES ? RootState::unsearchable : RootState::missing;
  if (!S_ISDIR(st.st_mode)) return RootState::notDirectory;
  // Listing a directory needs read permission and reaching its entries needs search permission.
  // AT_EACCESS tests with the effective ids, which are the ones that count when files are opened.
  if (::faccessat(AT_FDCWD, root.c_str(), R_OK | X_OK, AT_EACCESS) != 0) return RootState::unsearchable;
  return RootState::present;
}

RootState rootStateOf(char letter) {
  const DriveMapping* m = find(letter);
  if (m == nullptr) return RootState::missing;
  // Tested before the path, because the mount point of an absent disk may still exist as an empty
  // directory and would pass as present.
  if (!m->mounted) return RootState::notMounted;
  return rootState(m->root);
}

bool isFileSystemTop(const std::string& root) {
  // The kernel knows a mount's root, bind mounts of the same file system included; older kernels
  // leave the attribute out of the mask, and then only another device than the parent's tells.
  struct statx sx;
  if (::statx(AT_FDCWD, root.c_str(), 0, STATX_INO, &sx) == 0 &&
      (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT))
    return (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
  struct stat self, parent;
  if (::stat(root.c_str(), &self) != 0 || ::stat((root + "/..").c_str(), &parent) != 0) return false;
  // The parent of "/" is "/" itself, so equal inodes on one device mark the top as well.
  return self.st_dev != parent.st_dev || self.st_ino == parent.st_ino;
}

int currentDrive() {
  return current;
}

void setCurrentDrive(int drive) {
  // Drives count from A = 0, so 2 to 25 stand for C to Z. A number out of range or a drive without
  // a present directory leaves the current drive unchanged.
  if (drive < 2 || drive > 25) return;
  if (driveRoot(static_cast<char>('A' + drive))) current = drive;
}

std::string listPresentDrives() {
  std::string letters;
  for (char c = 'C'; c <= 'Z'; ++c)
    if (driveRoot(c)) letters += c;
  return letters;
}

std::optional<std::string> hostPath(std::string_view dosPath) {
  if (dosPath.size() < 2 || dosPath[1] != ':') return std::nullopt;
  auto root = driveRoot(dosPath[0]);
  if (!root) return std::nullopt;
  return hostPathBelow(*root, dosPath);
}

// The letter is not compared with the root. Below "/data", "D:\DOS\" gives "/data/DOS/" with its
// trailing separator kept, while "D:\" gives just "/data".
std::optional<std::string> hostPathBelow(const std::string& root, std::string_view dosPath) {
  if (dosPath.size() < 2 || dosPath[1] != ':') return std::nullopt;
  std::string_view rest = dosPath.substr(2);
  if (!rest.empty() && rest.front() == '\\') rest.remove_prefix(1);
  bool trailing = !rest.empty() && rest.back() == '\\';
  if (trailing) rest.remove_suffix(1);
  std::string path;
  path.reserve(root.size() + rest.size() + 2);
  path = root;
  if (rest.empty()) return path;
  std::size_t at = 0;
  while (at <= rest.size()) {
    std::size_t end = rest.find('\\', at);
    if (end == std::string_view::npos) end = rest.size();
    // One refused name fails the whole path; no shortened path is returned.
    if (!appendHostName(path, rest.substr(at, end - at))) return std::nullopt;
    at = end + 1;
  }
  if (trailing) path += '/';
  return path;
}

bool appendHostName(std::string& hostPath, std::string_view storedName) {
  std::optional<std::string> decoded;
  // A stored name that does not stand for itself is decoded first, and the checks below look at
  // the decoded form. hostPath is changed only after they have passed.
  if (!namesItself(storedName) && !(decoded = hostNameOf(storedName))) return false;
  const std::string_view name = decoded ? std::string_view(*decoded) : storedName;
  // Only real names of the tree: nothing that leaves it or names no entry.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos)
    return false;
  // The root "/" already ends in a slash and must not get a second one.
  if (hostPath.empty() || hostPath.back() != '/') hostPath += '/';
  hostPath += name;
  return true;
}

namespace {

// The names of an absolute path after "." and ".." are applied; nullopt for a relative one.
std::optional<std::vector<std::string>> pathNames(std::string_view path) {
  if (path.empty() || path.front() != '/') return std::nullopt;
  std::vector<std::string> names;
  std::size_t at = 0;
  while (at < path.size()) {
    std::size_t end = path.find('/', at);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view name = path.substr(at, end - at);
    // Works on the text alone, without looking at links on the disk. At the top there is nothing
    // to remove, so "/../a" gives just "a".
    if (name == "..") {
      if (!names.empty()) names.pop_back();
    } else if (!name.empty() && name != ".") {
      names.emplace_back(name);
    }
    at = end + 1;
  }
  return names;
}

std::optional<std::string> storedUnder(const std::string& root, const std::vector<std::string>& names) {
  const auto rootNames = pathNames(root);
  // Comparing whole names instead of characters keeps "/database" from counting as a path below
  // "/data".
  if (!rootNames || rootNames->size() > names.size() ||
      !std::equal(rootNames->begin(), rootNames->end(), names.begin()))
    return std::nullopt;
  std::string stored;
  // Below "/data", "/data/DOS/A.TXT" gives "\DOS\A.TXT" when the names are stored unchanged, and
  // the root itself gives "\". The drive letter is left to the caller.
  for (std::size_t i = rootNames->size(); i < names.size(); ++i) stored += "\\" + storedName(names[i]);
  return stored.empty() ? "\\" : stored;
}

}  // namespace

std::optional<std::string> storedPathBelow(const std::string& root, std::string_view hostPath) {
  if (hostPath.empty()) return std::nullopt;
  std::string path(hostPath);
  if (path.front() != '/') path = currentDirectory() + "/" + path;
  auto names = pathNames(path);
  if (!names) return std::nullopt;
  // The path as written is tried first, and the disk is asked only when it does not lie below the
  // root.
  if (auto stored = storedUnder(root, *names)) return stored;
  if (names->empty()) return std::nullopt;
  // A folder of the tree reached through a symbolic link: the real path of the file's folder.
  std::string folder;
  // Only the folder is resolved, and the last name is put back as given. A link is thus found
  // under its own name and not its target's, and the file itself need not exist.
  for (std::size_t i = 0; i + 1 < names->size(); ++i) folder += "/" + (*names)[i];
  char* real = ::realpath(folder.empty() ? "/" : folder.c_str(), nullptr);
  if (real == nullptr) return std::nullopt;
  auto realNames = pathNames(real);
  std::free(real);
  if (!realNames) return std::nullopt;
  realNames->push_back(names->back());
  return storedUnder(root, *realNames);
}

}  // namespace mura::store

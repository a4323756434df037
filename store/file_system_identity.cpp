/*
 * Builds an identity from two independent sources, the device links in a folder of UUIDs and the
 * id that statfs reports. Either may stay empty, and otherFileSystem compares only what both sides
 * know.
 */
#include "store/file_system_identity.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

#include <cstdint>
#include <cstdio>
#include <memory>

namespace mura::store {

namespace {

// Each entry is followed to its device node, whose st_rdev is compared with the st_dev of the
// mounted tree; the entry's own name is then the UUID. A file system whose st_dev is no block
// device's number matches nothing and gets an empty name.
std::string uuidOf(dev_t device, const std::string& folder) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) return {};
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    if (::stat((folder + "/" + name).c_str(), &st) == 0 && S_ISBLK(st.st_mode) && st.st_rdev == device)
      return name;
  }
  return {};
}

// Many file systems (xfs, vfat) give as f_fsid only their device's number in the kernel's encoding,
// which is the same for the next disk on that device: it identifies nothing, and counts as unknown.
std::string fsidOf(const std::string& root, dev_t device) {
  struct statfs st {};
  if (::statfs(root.c_str(), &st) != 0) return {};
  const auto low = static_cast<std::uint32_t>(st.f_fsid.__val[0]);
  const auto high = static_cast<std::uint32_t>(st.f_fsid.__val[1]);
  const std::uint32_t major = ::major(device), minor = ::minor(device);
  // The low 8 bits of the minor number, then the major, then the rest of the minor: major 8 and
  // minor 17 give 0x811.
  const std::uint32_t encoded = (minor & 0xff) | (major << 8) | ((minor & ~0xffu) << 12);
  if ((low == 0 && high == 0) || (high == 0 && low == encoded)) return {};
  char text[17];
  std::snprintf(text, sizeof text, "%08x%08x", low, high);
  return text;
}

}  // namespace

std::string FileSystemIdentity::text() const {
  if (!uuid.empty()) return "UUID=" + uuid;
  if (!fsid.empty()) return "FSID=" + fsid;
  return {};
}

FileSystemIdentity fileSystemIdentity(const std::string& root, const std::string& byUuidFolder) {
  struct stat st {};
  if (::stat(root.c_str(), &st) != 0) return {};
  return {uuidOf(st.st_dev, byUuidFolder), fsidOf(root, st.st_dev)};
}

bool otherFileSystem(const FileSystemIdentity& recorded, const FileSystemIdentity& now) {
  // Two known UUIDs settle it either way: when they are equal, a differing FSID is not looked at.
  if (!recorded.uuid.empty() && !now.uuid.empty()) return recorded.uuid != now.uuid;
  return !recorded.fsid.empty() && !now.fsid.empty() && recorded.fsid != now.fsid;
}

}  // namespace mura::store

#pragma once
// Which file system a mount point holds. A USB disk plugged in again gets the same device name, so the
// device number cannot tell two disks apart; the file system's own identity can.
#include <string>

namespace mura::store {

struct FileSystemIdentity {
  std::string uuid;  // the UUID /dev/disk/by-uuid names the file system's device by; "" when unknown
  std::string fsid;  // statfs' f_fsid as 16 hex digits; "" when unknown or only the device number
  bool known() const { return !uuid.empty() || !fsid.empty(); }
  // "UUID=3f1c..." (as fstab names a disk), else "FSID=0a1b..."; "" when unknown.
  std::string text() const;
  bool operator==(const FileSystemIdentity&) const = default;
};

// The identity of the file system whose top is at root ("" fields when it cannot be read). The UUID is
// looked up among the links of byUuidFolder.
FileSystemIdentity fileSystemIdentity(const std::string& root,
                                      const std::string& byUuidFolder = "/dev/disk/by-uuid");

// Whether two identities are surely of two file systems: both know the UUID and they differ, or not both
// know it, both know the FSID and they differ. What cannot be read never tells two apart.
bool otherFileSystem(const FileSystemIdentity& recorded, const FileSystemIdentity& now);

}  // namespace mura::store

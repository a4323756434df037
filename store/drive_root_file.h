#pragma once
// The host tree a drive's data was made from, kept in MURAX.ROT beside its change log and written with
// the commit of each analysis. A drive letter mapped to another tree than this one must not be
// compared with the stored tree: every file would be logged as a change.
//
// The file is "MURA Root" and a line feed, then lines of one field each ("zone Europe/Berlin",
// "uuid 3f1c-...", "fsid 0a1b..."), then the root's bytes as they stand (a path may hold any byte but
// NUL, so nothing follows it; it begins with "/", a field never does):
//   zone   the time zone the drive's time stamps are packed in (store/time_zone.h)
//   uuid   for a root that is a mount point, the UUID of the file system there
//   fsid   the same, statfs' f_fsid (store/file_system_identity.h)
// A root that was the top of a mounted file system (a disk's mount point) is written with "MURA Mount"
// in place of "MURA Root": with the disk unmounted the same path is an empty directory of another file
// system. Every field may be missing (a file of an older version has none); a field of another name is
// passed over, so that a later version may add one.
#include <string>

#include "store/file_system_identity.h"

namespace mura::store {

struct StoredRoot {
  enum class State { none, read, damaged } state = State::none;
  std::string root;
  bool fileSystemTop = false;
  std::string zone;               // "" when none is recorded
  FileSystemIdentity fileSystem;  // of a root that is a file system's top
};

StoredRoot readStoredRoot(const std::string& file);
// Writes root (its state is not looked at); a field that would not read back as it is (a line feed in
// it) is left out.
bool writeStoredRoot(const std::string& file, const StoredRoot& root);

// The root's identity as a root file records it (the root and whether it is a file system's top), in one
// string: what the seal of the stored tree is bound to (store/tree_seal.h). The fields are not part of
// it: the disk and the zone are checked before the seal, and taking them on must not unseal the tree.
std::string rootIdentity(const StoredRoot& root);

}  // namespace mura::store

#pragma once
// The host tree a drive's data was made from, kept in MURAX.ROT beside its change log and written with
// the commit of each analysis. A drive letter mapped to another tree than this one must not be
// compared with the stored tree: every file would be logged as a change.
//
// The file is "MURA Root", a line feed and the root's bytes as they stand (a path may hold any byte but
// NUL, so nothing follows it). A root that was the top of a mounted file system (a disk's mount point)
// is written with "MURA Mount" in place of "MURA Root": with the disk unmounted the same path is an
// empty directory of another file system.
#include <string>

namespace mura::store {

struct StoredRoot {
  enum class State { none, read, damaged } state = State::none;
  std::string root;
  bool fileSystemTop = false;
};

StoredRoot readStoredRoot(const std::string& file);
// The root's identity as a root file records it (the root and whether it is a file system's top), in one
// string: what the seal of the stored tree is bound to (store/tree_seal.h).
std::string rootIdentity(const StoredRoot& root);
bool writeStoredRoot(const std::string& file, const std::string& root, bool fileSystemTop);

}  // namespace mura::store

#pragma once
// The data folder must be its owner's alone: another user who can make names in it could plant a
// symbolic link or a file under a name the program writes (a root analysis would then write where
// that user chose), and read the stored trees. It is refused when
//   - anyone may write in it (world-writable, sticky or not);
//   - it is owned by another user than the one running, root excepted (root's folders are safe for
//     every user, as OpenSSH judges a user's own files);
//   - its group may write in it and the group has members besides the owner (a user-private group
//     under umask 002 is fine).
#include <string>

namespace mura::store {

// Why the folder is refused, with the way to mend it ("... chmod go-w /srv/mura"); empty when it is
// the owner's alone, or when it cannot be examined (a missing folder is told of where it is entered).
std::string dataFolderProblem(const std::string& folder);

}  // namespace mura::store

#pragma once
// The seal of a drive's stored tree, MURAX.SUM beside its change log (written as MURAX.$$H and put in
// place by the commit with the drive file and the path list it describes). It holds the digest and the
// length of each of the two files (store/file_digest.h) and the digest of the root identity their
// analysis was made under (store/drive_root_file.h), so that the next analysis compares only with the
// very files its drive's last analysis stored: not with one cut short, damaged, left from another run,
// or copied from another tree.
//
// A text file of five lines, each ended by a line feed; digests in 16 lower-case hex digits, lengths
// in decimal:
//   MURA Seal
//   drive <digest> <length>       the drive file
//   paths <digest> <length>       the path list
//   root <digest>                 digestOf(rootIdentity(...)) of the drive's root file
//   end
#include <cstdint>
#include <string>

namespace mura::store {

struct TreeSeal {
  std::uint64_t driveFileDigest = 0, driveFileLength = 0;
  std::uint64_t pathListDigest = 0, pathListLength = 0;
  std::uint64_t rootDigest = 0;
  bool operator==(const TreeSeal&) const = default;
};

struct StoredSeal {
  enum class State { none, read, damaged } state = State::none;
  TreeSeal seal;
};

StoredSeal readTreeSeal(const std::string& file);
// Written whole and flushed to the disk; false when any of it failed (errno tells why).
bool writeTreeSeal(const std::string& file, const TreeSeal& seal);

}  // namespace mura::store

#pragma once
// The growth file MURAX.GRW (written as MURAX.$$G and put in place by the analysis' commit): for each
// analysis that compared the drive with its stored state, the directories whose own files changed in
// number or in bytes, and by how much. It grows with the changed directories of each run, not with
// the drive. Fields as in stored_fields.h.
//
//   offset 0   string "MURA Growth" (length byte 11)
//   offset 12  blocks, one per compared analysis, in the order of the log's records; no end marker.
//   A block:
//     +0   quad  record offset: byte offset in the change log of the record's "</d>" line
//     +8   quad  record time: the calendar seconds of that line (signed)
//     +16  quad  n, the number of entries that follow
//     +24  quad  the length in bytes of those n entries
//     +32  quad  check of those bytes: 64-bit FNV-1a (offset basis 0xcbf29ce484222325, prime
//                0x100000001b3, each byte XORed in, then multiplied)
//     +40  n entries in ascending byte order of their paths:
//            string  directory path as in the path list ("C:\", "C:\DOS\")
//            quad    change of the directory's number of files, this record minus the one before (signed)
//            quad    change of the sum of its file sizes in bytes, exact (signed)
//
// A directory that is gone counts its whole totals as removed, a new one its totals as added; only its
// own files count, not those of its subdirectories. A first analysis writes no block: a record without
// a block has no known growth. A block belongs to the log's record at its offset only when the times
// agree too, so blocks of an erased or replaced log are never taken for the new one's. A block whose
// entries fail their check is damaged and counts as unknown; a head whose entries would run past the
// end of the file ends the blocks.
#include <cstdint>

namespace mura::growthfile {

inline constexpr char signature[] = "MURA Growth";
inline constexpr long firstBlockOffset = 12;
inline constexpr long blockHeadSize = 40;

}  // namespace mura::growthfile

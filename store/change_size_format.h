#pragma once
// The size file MURAX.SIZ (written as MURAX.$$Z and put in place by the analysis' commit): for each
// record that has change lines, the size in bytes of the file of each of them, so that a new file
// says how much it took and an absent one how much it freed. The log's lines stay as they are. Fields
// as in stored_fields.h.
//
//   offset 0   string "MURA Sizes" (length byte 10)
//   offset 11  blocks, one per record with change lines, in the order of the log's records; no end
//              marker.
//   A block:
//     +0   quad  record offset: byte offset in the change log of the record's "</d>" line
//     +8   quad  record time: the calendar seconds of that line (signed)
//     +16  quad  n, the number of entries that follow
//     +24  quad  check of the n entries' bytes: 64-bit FNV-1a (as the growth file's)
//     +32  n entries of 16 bytes, in rising order of their offsets:
//            quad  the change line's offset from the record's "</d>" line
//            quad  the file's size in bytes: as it is now for a new, re-dated or resized file, as it
//                  was last stored for an absent one
//
// A block belongs to the log's record at its offset only when the times agree too, so blocks of an
// erased or replaced log are never taken for the new one's. A record without a block (made before the
// file existed, or damaged) has no known sizes; a size is known only for a line at an entry's offset.
// A block whose entries fail their check, or are not in rising order, is damaged; a head whose entries
// would run past the end of the file ends the blocks.
#include <cstdint>

namespace mura::sizefile {

inline constexpr char signature[] = "MURA Sizes";
inline constexpr long firstBlockOffset = 11;
inline constexpr long blockHeadSize = 32;
inline constexpr long entrySize = 16;

}  // namespace mura::sizefile

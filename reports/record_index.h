#pragma once
// The record index: one entry per record of a change log, kept in the record index file beside the
// log (MURAC.LRC beside MURAC.LOG) so that an unchanged log is not scanned again.
//
// File layout, little-endian, no signature:
//   offset 0        unsigned 16  number of entries N (the log head's record count when written)
//   offset 2        N entries of 22 bytes:
//     +0   signed 32    time           calendar seconds after "</d>"
//     +4   signed 32    bytesFree      the number after "</bf>"
//     +8   IEEE single  percentUnused  the number after "</u>"
//     +12  signed 16    changes        change lines of the record
//     +14  signed 16    files          the number after "</nf>"
//     +16  signed 16    directories    the number after "</nd>"
//     +18  signed 32    offset         byte offset in the log of the record's date line
//
// In memory every value is exact (64-bit). The file is written only when the count and every value
// fit these fields; otherwise it is not written (an old one is removed). The reader loads the wide
// record index instead (wide_record_index.h), which is written for every log: this layout has no room
// for a check of its entries.
#include <cstdint>
#include <string>
#include <vector>

namespace mura {

struct RecordIndexEntry {
  std::int64_t time = 0;
  std::int64_t bytesFree = 0;
  float percentUnused = 0;
  std::int64_t changes = 0, files = 0, directories = 0;
  std::int64_t offset = 0;
  // A number of the record does not read whole: its field is 0. Never stored in an index file
  // (a log with a damaged record is scanned at each open).
  bool damaged = false;
};

// False for the all-zero entries past the body's last record (a head count above the records).
inline bool holdsRecord(const RecordIndexEntry& e) {
  return e.offset > 0;
}

namespace recordindex {

inline constexpr std::size_t headSize = 2;
inline constexpr std::size_t entrySize = 22;

// True when the entries can be stored in the file layout without losing a value.
bool fits(const std::vector<RecordIndexEntry>& entries);
// The file's bytes for the entries (call only when fits()).
std::string encode(const std::vector<RecordIndexEntry>& entries);

}  // namespace recordindex
}  // namespace mura

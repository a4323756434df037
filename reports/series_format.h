#pragma once
// The graph series file: one number per record of a change log, written by LogReader::writeSeries
// and read by the graphs. It lives only between those two parts of the program, so its fields are
// wide enough for every value. Little-endian:
//
//   offset 0   unsigned 32  record count N (the records the log's body holds)
//   offset 4   N pairs in record order: signed 64 time (calendar seconds), signed 64 value
//
// Series 0 is bytes free, 1 the number of files, 2 the number of directories; for any other series
// number only the count is written.
#include <cstddef>
#include <cstdint>

#include "reports/record_index.h"

namespace mura::series {

inline constexpr int bytesFree = 0;
inline constexpr int files = 1;
inline constexpr int directories = 2;

inline constexpr std::size_t headSize = 4;
inline constexpr std::size_t pairSize = 16;

// The series' value in a record's index entry (bytesFree, files or directories).
inline std::int64_t valueOf(const RecordIndexEntry& e, int series) {
  return series == bytesFree ? e.bytesFree : series == files ? e.files : e.directories;
}

}  // namespace mura::series

/*
 * Checks that index entries fit the narrow file fields, then packs them field by field into the
 * file's bytes. The check has to come first, because packing cuts values down to their field width
 * without a test.
 */
#include "reports/record_index.h"

#include <bit>
#include <cstring>
#include <limits>

#include "reports/little_endian.h"

namespace mura::recordindex {

namespace {

using littleendian::put;

template <typename T>
bool fitsIn(std::int64_t v) {
  return v >= std::numeric_limits<T>::min() && v <= std::numeric_limits<T>::max();
}

}  // namespace

bool fits(const std::vector<RecordIndexEntry>& entries) {
  // The count field is unsigned, so 65535 entries still fit; the entry fields are signed, so 32767
  // changes fit and 32768 do not.
  if (entries.size() > std::numeric_limits<std::uint16_t>::max()) return false;
  for (const auto& e : entries) {
    // percentUnused needs no test, since its 32 bits are stored as they are.
    if (!fitsIn<std::int32_t>(e.time) || !fitsIn<std::int32_t>(e.bytesFree) ||
        !fitsIn<std::int16_t>(e.changes) || !fitsIn<std::int16_t>(e.files) ||
        !fitsIn<std::int16_t>(e.directories) || !fitsIn<std::int32_t>(e.offset))
      return false;
  }
  return true;
}

std::string encode(const std::vector<RecordIndexEntry>& entries) {
  std::string out;
  out.reserve(headSize + entrySize * entries.size());
  put(out, entries.size(), 2);
  for (const auto& e : entries) {
    // The order of these calls is the file layout. The casts keep negative values in two's
    // complement: a time of -1 becomes FF FF FF FF.
    put(out, static_cast<std::uint32_t>(e.time), 4);
    put(out, static_cast<std::uint32_t>(e.bytesFree), 4);
    put(out, std::bit_cast<std::uint32_t>(e.percentUnused), 4);
    put(out, static_cast<std::uint16_t>(e.changes), 2);
    put(out, static_cast<std::uint16_t>(e.files), 2);
    put(out, static_cast<std::uint16_t>(e.directories), 2);
    put(out, static_cast<std::uint32_t>(e.offset), 4);
  }
  return out;
}

}  // namespace mura::recordindex

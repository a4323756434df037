/*
 * Turns record entries into one checksummed byte string and back, in memory alone. encode lays
 * down a head with the entry count and the log's length, then the entries in fixed-width fields,
 * then a checksum of all before it. decode tests the same layout from the outside in: signature
 * and size, then count, log length and checksum, and the entries' own values last, in plausible.
 * One failed test refuses the whole index.
 */
#include "reports/wide_record_index.h"

#include <bit>
#include <cstring>

#include "reports/little_endian.h"
#include "store/change_log_format.h"

namespace mura::wideindex {

namespace {

using littleendian::get;
using littleendian::put;

std::int64_t getSigned(const unsigned char* p) {
  return static_cast<std::int64_t>(get(p, 8));
}

// The float is compared by its bits, so -0.0, though equal to 0 as a number, does not pass for
// zero.
bool allZero(const RecordIndexEntry& e) {
  return e.time == 0 && e.bytesFree == 0 && e.changes == 0 && e.files == 0 && e.directories == 0 &&
         e.offset == 0 && std::bit_cast<std::uint32_t>(e.percentUnused) == 0;
}

// The entries as the reader's scan makes them: records at rising offsets in the body, then the
// all-zero entries of records the body does not hold.
bool plausible(const std::vector<RecordIndexEntry>& entries, std::uint64_t logSize) {
  // One less than the head's 11 bytes, so the strict test below lets the first record start at 11
  // and refuses 10.
  auto previous = static_cast<std::int64_t>(changelog::headSize) - 1;
  bool past = false;  // past the body's last record
  for (const auto& e : entries) {
    if (past || e.offset == 0) {
      if (!allZero(e)) return false;
      past = true;
      continue;
    }
    if (e.offset <= previous || static_cast<std::uint64_t>(e.offset) >= logSize || e.changes < 0)
      return false;
    previous = e.offset;
  }
  return true;
}

}  // namespace

std::string encode(const std::vector<RecordIndexEntry>& entries, std::uint64_t logSize) {
  std::string out;
  out.reserve(fileSize(entries.size()));
  out.append(signature, sizeof signature);
  put(out, entries.size(), 8);
  put(out, logSize, 8);
  for (const auto& e : entries) {
    // An entry takes 52 bytes, six 8-byte values and the float's 4; decode reads them at these
    // same offsets, so both must change together.
    put(out, static_cast<std::uint64_t>(e.time), 8);
    put(out, static_cast<std::uint64_t>(e.bytesFree), 8);
    put(out, static_cast<std::uint64_t>(e.changes), 8);
    put(out, static_cast<std::uint64_t>(e.files), 8);
    put(out, static_cast<std::uint64_t>(e.directories), 8);
    put(out, static_cast<std::uint64_t>(e.offset), 8);
    put(out, std::bit_cast<std::uint32_t>(e.percentUnused), 4);
  }
  put(out, checksum(out), 8);
  return out;
}

std::optional<std::vector<RecordIndexEntry>> decode(std::string_view bytes, std::uint64_t headCount,
                                                    std::uint64_t logSize) {
  if (bytes.size() < fileSize(0) || std::memcmp(bytes.data(), signature, sizeof signature) != 0)
    return std::nullopt;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::uint64_t count = get(p + 16, 8);
  // The count is checked against the size before anything is allocated for it.
  if (count > (bytes.size() - fileSize(0)) / entrySize || bytes.size() != fileSize(count))
    return std::nullopt;
  // A head count of 300 accepts 300 entries alone; one of 65535 accepts 65535 or more, say 70000.
  const bool countAgrees = headCount == changelog::saturatedCount ? count >= headCount : count == headCount;
  if (!countAgrees || get(p + 24, 8) != logSize) return std::nullopt;
  const std::size_t body = bytes.size() - checksumSize;
  if (checksum(bytes.substr(0, body)) != get(p + body, 8)) return std::nullopt;

  std::vector<RecordIndexEntry> entries(count);
  p += headSize;
  for (auto& e : entries) {
    e.time = getSigned(p);
    e.bytesFree = getSigned(p + 8);
    e.changes = getSigned(p + 16);
    e.files = getSigned(p + 24);
    e.directories = getSigned(p + 32);
    e.offset = getSigned(p + 40);
    e.percentUnused = std::bit_cast<float>(static_cast<std::uint32_t>(get(p + 48, 4)));
    p += entrySize;
  }
  // A matching checksum shows the bytes unchanged, not that their offsets fit a log of this
  // length.
  if (!plausible(entries, logSize)) return std::nullopt;
  return entries;
}

}  // namespace mura::wideindex

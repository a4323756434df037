/*
 * Reads, writes and copies the blocks that follow the growth file's signature. A reader moves
 * forward over one stream: readHead stores the entries' count, length, check and start, and one
 * call of readChanges or copyBlock must follow before the next readHead, since these take the
 * stream past the entries. next pairs readHead with readChanges and passes over damaged blocks.
 * writeGrowthFile copies old blocks through such a reader, adds the new one and leaves the result
 * at the new path.
 */
#include "store/growth_file.h"

#include <algorithm>
#include <sstream>

#include "store/files.h"
#include "store/fnv_check.h"
#include "store/growth_format.h"
#include "store/stored_fields.h"

namespace mura::store {

namespace {

// Undoes the cast made on writing: a change of -1 is stored as eight 0xff bytes and comes back as
// -1.
std::int64_t signedQuad(const std::string& bytes, std::size_t at) {
  return static_cast<std::int64_t>(littleValue(bytes.data() + at, 8));
}

void putBlockHead(std::ostream& out, const GrowthBlock& block, std::uint64_t count, std::uint64_t length,
                  std::uint64_t checksum) {
  putQuad(out, block.recordOffset);
  putQuad(out, static_cast<std::uint64_t>(block.recordTime));
  putQuad(out, count);
  putQuad(out, length);
  putQuad(out, checksum);
}

}  // namespace

std::uint64_t growthChecksum(std::string_view entries) {
  return fnvCheck(entries);
}

void putGrowthHead(std::ostream& out) {
  putString(out, growthfile::signature);
}

void putGrowthBlock(std::ostream& out, const GrowthBlock& block) {
  // The head goes out first but holds the entries' length and check, so the entries are gathered
  // in memory before it. An entry for "C:\DOS\" takes 1 + 7 + 16 = 24 bytes.
  std::ostringstream entries;
  for (const GrowthChange& c : block.changes) {
    putString(entries, c.path);
    putQuad(entries, static_cast<std::uint64_t>(c.files));
    putQuad(entries, static_cast<std::uint64_t>(c.bytes));
  }
  const std::string bytes = entries.str();
  putBlockHead(out, block, block.changes.size(), bytes.size(), growthChecksum(bytes));
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

GrowthFileReader::GrowthFileReader(const std::string& path) : buffer_(1 << 16) {
  // Set before open, because libstdc++ ignores a buffer given to a file already open.
  in_.rdbuf()->pubsetbuf(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  in_.open(path, std::ios::binary);
  if (!in_) {
    // A file that cannot be opened ends the reading without counting as damaged.
    ended_ = true;
    return;
  }
  size_ = fileSize(path).value_or(0);
  auto signature = getString(in_);
  if (!signature || *signature != growthfile::signature) ended_ = damaged_ = true;
}

bool GrowthFileReader::readHead(GrowthBlock& block) {
  block.changes.clear();
  if (ended_) return false;
  if (in_.peek() == std::istream::traits_type::eof()) {
    ended_ = true;
    return false;
  }
  const auto start = static_cast<std::uint64_t>(in_.tellg());
  auto offset = getQuad(in_);
  auto time = getQuad(in_);
  auto count = getQuad(in_);
  auto length = getQuad(in_);
  auto checksum = getQuad(in_);
  // A head whose entries do not fit the file ends the reading: nothing after it can be found.
  if (!offset || !time || !count || !length || !checksum || *count > *length ||
      *length > size_ - std::min<std::uint64_t>(size_, start + growthfile::blockHeadSize)) {
    // In a file of 100 bytes, a head at 12 has its entries at 52, so their length may be 48 at
    // most; the min keeps that subtraction from wrapping below zero. A count above the length is
    // refused because no entry is shorter than a byte.
    ended_ = damaged_ = true;
    return false;
  }
  block.recordOffset = *offset;
  block.recordTime = static_cast<std::int64_t>(*time);
  count_ = *count;
  length_ = *length;
  checksum_ = *checksum;
  entriesStart_ = start + growthfile::blockHeadSize;
  return true;
}

bool GrowthFileReader::readChanges(GrowthBlock& block, bool keep) {
  block.changes.clear();
  if (ended_) return false;
  const auto end = static_cast<std::streamoff>(entriesStart_ + length_);
  if (!keep) {
    // The entries are neither read nor checked here, so true does not say that they are sound.
    in_.seekg(end);
    return true;
  }
  std::string raw(static_cast<std::size_t>(length_), '\0');
  bool sound = static_cast<bool>(in_.read(raw.data(), static_cast<std::streamsize>(raw.size()))) &&
               growthChecksum(raw) == checksum_;
  // The check does not cover the count, so the room reserved ahead is capped; a larger true count
  // still fits, as the vector grows.
  block.changes.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(count_, 1 << 20)));
  std::size_t at = 0;
  for (std::uint64_t i = 0; sound && i < count_; ++i) {
    const std::size_t n = at < raw.size() ? static_cast<unsigned char>(raw[at]) : 0;
    sound = n > 0 && n < 255 && raw.size() - at >= 1 + n + 16;
    if (!sound) break;
    GrowthChange c{raw.substr(at + 1, n), signedQuad(raw, at + 1 + n), signedQuad(raw, at + 1 + n + 8)};
    block.changes.push_back(std::move(c));
    at += 1 + n + 16;
  }
  // Bytes left over mean that the head's count is too small for its length, which the loop alone
  // would not notice.
  if (!sound || at != raw.size()) {
    // Only this block is lost: the next one begins where its head says.
    damaged_ = true;
    block.changes.clear();
    // A short read leaves the stream failed, and seekg would then not move it.
    in_.clear();
    in_.seekg(end);
    return false;
  }
  return true;
}

bool GrowthFileReader::copyBlock(const GrowthBlock& block, std::ostream& out) {
  if (ended_) return false;
  // These three values come from the last readHead, so block must be the one it filled.
  putBlockHead(out, block, count_, length_, checksum_);
  std::vector<char> chunk(1 << 16);
  for (std::uint64_t left = length_; left > 0;) {
    const auto n = static_cast<std::streamsize>(std::min<std::uint64_t>(left, chunk.size()));
    if (!in_.read(chunk.data(), n)) {
      ended_ = damaged_ = true;
      return false;
    }
    out.write(chunk.data(), n);
    left -= static_cast<std::uint64_t>(n);
  }
  return true;
}

bool GrowthFileReader::next(GrowthBlock& block) {
  while (readHead(block))
    if (readChanges(block, true)) return true;
  return false;
}

bool writeGrowthFile(const std::string& oldPath, const std::string& newPath, const GrowthBlock& block,
                     bool known) {
  WorkFileStream file;
  if (!file.open(newPath)) return false;
  std::ostream& out = file.stream();
  putGrowthHead(out);
  // Old blocks in strictly rising record order up to the new record, copied as they are (readers check
  // their entries); whatever follows them (a block of a record that was never committed, or a head
  // that does not fit the file) is dropped.
  GrowthFileReader old(oldPath);
  GrowthBlock kept;
  std::uint64_t last = 0;
  bool first = true;
  while (old.readHead(kept)) {
    // With old blocks at 100, 250 and 200 and a new record at 400, the first two are kept and 200
    // ends the copying. An old block at 400 itself is dropped too, so the record never gets two.
    // The flag first lets a block at offset 0 through.
    if ((!first && kept.recordOffset <= last) || kept.recordOffset >= block.recordOffset) break;
    if (!old.copyBlock(kept, out)) break;
    last = kept.recordOffset;
    first = false;
  }
  if (known) putGrowthBlock(out, block);
  return file.close();
}

}  // namespace mura::store

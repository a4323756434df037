#include "store/growth_file.h"

#include <algorithm>
#include <sstream>

#include "store/growth_format.h"
#include "store/stored_fields.h"

namespace mura::store {

namespace {

void putBlock(std::ostream& out, const GrowthBlock& block) {
  std::ostringstream entries;
  for (const GrowthChange& c : block.changes) {
    putString(entries, c.path);
    putQuad(entries, static_cast<std::uint64_t>(c.files));
    putQuad(entries, static_cast<std::uint64_t>(c.bytes));
  }
  const std::string bytes = entries.str();
  putQuad(out, block.recordOffset);
  putQuad(out, static_cast<std::uint64_t>(block.recordTime));
  putQuad(out, block.changes.size());
  putQuad(out, bytes.size());
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

GrowthFileReader::GrowthFileReader(const std::string& path) : buffer_(1 << 16) {
  in_.rdbuf()->pubsetbuf(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  in_.open(path, std::ios::binary);
  if (!in_) {
    ended_ = true;
    return;
  }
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
  auto offset = getQuad(in_);
  auto time = getQuad(in_);
  auto count = getQuad(in_);
  auto length = getQuad(in_);
  if (!offset || !time || !count || !length || *count > *length) {
    ended_ = damaged_ = true;
    return false;
  }
  block.recordOffset = *offset;
  block.recordTime = static_cast<std::int64_t>(*time);
  count_ = *count;
  length_ = *length;
  return true;
}

bool GrowthFileReader::readChanges(GrowthBlock& block, bool keep) {
  block.changes.clear();
  if (ended_) return false;
  if (keep) block.changes.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(count_, 1 << 20)));
  std::uint64_t used = 0;
  for (std::uint64_t i = 0; i < count_; ++i) {
    auto path = getString(in_);
    auto files = path ? getQuad(in_) : std::nullopt;
    auto bytes = files ? getQuad(in_) : std::nullopt;
    if (!bytes || path->empty() || (used += 1 + path->size() + 16) > length_) {
      ended_ = damaged_ = true;
      block.changes.clear();
      return false;
    }
    if (keep)
      block.changes.push_back(
          {std::move(*path), static_cast<std::int64_t>(*files), static_cast<std::int64_t>(*bytes)});
  }
  if (used != length_) {
    ended_ = damaged_ = true;
    block.changes.clear();
    return false;
  }
  return true;
}

bool GrowthFileReader::next(GrowthBlock& block) {
  return readHead(block) && readChanges(block, true);
}

bool writeGrowthFile(const std::string& oldPath, const std::string& newPath, const GrowthBlock& block,
                     bool known) {
  std::vector<char> buffer(1 << 16);
  std::ofstream out;
  out.rdbuf()->pubsetbuf(buffer.data(), static_cast<std::streamsize>(buffer.size()));
  out.open(newPath, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  putString(out, growthfile::signature);
  // Old blocks in strictly ascending record order up to the new record; whatever follows them (a
  // block of a record that was never committed, or damage) is dropped.
  GrowthFileReader old(oldPath);
  GrowthBlock kept;
  std::uint64_t last = 0;
  bool first = true;
  while (old.next(kept)) {
    if ((!first && kept.recordOffset <= last) || kept.recordOffset >= block.recordOffset) break;
    putBlock(out, kept);
    last = kept.recordOffset;
    first = false;
  }
  if (known) putBlock(out, block);
  out.close();
  return static_cast<bool>(out);
}

}  // namespace mura::store

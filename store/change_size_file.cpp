/*
 * Keeps the file sizes of change lines in blocks found by their record's log offset. The
 * constructor walks the block heads only and jumps over the entries; sizesOf and allBlocks come
 * back through readEntries, which seeks in the same stream, so one object cannot serve two threads
 * at once. damaged_ is set by the walk or by a later read and stays set. writeChangeSizeFile asks
 * a reader of the old file how many leading bytes to keep, copies them and adds the new block.
 */
#include "store/change_size_file.h"

#include <algorithm>

#include "store/change_size_format.h"
#include "store/files.h"
#include "store/fnv_check.h"
#include "store/stored_fields.h"

namespace mura::store {

namespace {

// Built in memory first, because the check of these bytes stands in the block head, ahead of them.
std::string entryBytes(const std::vector<ChangeSize>& sizes) {
  std::string bytes;
  bytes.reserve(sizes.size() * sizefile::entrySize);
  for (const ChangeSize& s : sizes)
    for (std::uint64_t v : {s.offset, s.size})
      for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<char>(v >> (8 * i)));
  return bytes;
}

}  // namespace

ChangeSizeFile::ChangeSizeFile(const std::string& path) {
  in_.open(path, std::ios::binary);
  // A file that does not open leaves no blocks and damaged_ false, unlike one with a wrong
  // signature.
  if (!in_) return;
  const std::uint64_t size = fileSize(path).value_or(0);
  auto signature = getString(in_);
  if (!signature || *signature != sizefile::signature) {
    damaged_ = true;
    return;
  }
  std::uint64_t at = sizefile::firstBlockOffset;
  while (at < size) {
    auto offset = getQuad(in_);
    auto time = getQuad(in_);
    auto count = getQuad(in_);
    auto checksum = getQuad(in_);
    // The room test below divides the bytes left, since a damaged count times 16 could wrap;
    // entriesAt is compared with size first so that the subtraction cannot go below zero.
    const std::uint64_t entriesAt = at + sizefile::blockHeadSize;
    // A head whose entries do not fit the file, or out of the records' order, ends the blocks.
    if (!offset || !time || !count || !checksum || entriesAt > size ||
        *count > (size - entriesAt) / sizefile::entrySize || (!heads_.empty() && *offset <= heads_.back().first)) {
      damaged_ = true;
      break;
    }
    // The size before the push is the index the new head gets. Offsets rise strictly, so no key is
    // met twice.
    byOffset_.emplace(*offset, heads_.size());
    heads_.push_back({*offset, Head{static_cast<std::int64_t>(*time), *count, *checksum, entriesAt}});
    // A block at 11 with 3 entries has them at 43, and the next head is at 43 + 48 = 91.
    at = entriesAt + *count * sizefile::entrySize;
    in_.seekg(static_cast<std::streamoff>(at));
  }
}

std::optional<std::vector<ChangeSize>> ChangeSizeFile::readEntries(const Head& head) {
  std::string raw(static_cast<std::size_t>(head.count * sizefile::entrySize), '\0');
  // An earlier read that failed leaves the stream's fail bit set, and seekg would then do nothing.
  in_.clear();
  in_.seekg(static_cast<std::streamoff>(head.entriesAt));
  if (!in_.read(raw.data(), static_cast<std::streamsize>(raw.size())) || fnvCheck(raw) != head.checksum) {
    damaged_ = true;
    return std::nullopt;
  }
  std::vector<ChangeSize> sizes(static_cast<std::size_t>(head.count));
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    sizes[i] = {littleValue(raw.data() + i * sizefile::entrySize, 8),
                littleValue(raw.data() + i * sizefile::entrySize + 8, 8)};
    if (i > 0 && sizes[i].offset <= sizes[i - 1].offset) {
      damaged_ = true;
      return std::nullopt;
    }
  }
  return sizes;
}

std::optional<std::vector<ChangeSize>> ChangeSizeFile::sizesOf(std::uint64_t recordOffset, std::int64_t recordTime) {
  const auto it = byOffset_.find(recordOffset);
  // A block with another time belongs to another log's record; that is no damage, so damaged_
  // stays as it was.
  if (it == byOffset_.end() || heads_[it->second].second.time != recordTime) return std::nullopt;
  return readEntries(heads_[it->second].second);
}

std::vector<ChangeSizeBlock> ChangeSizeFile::allBlocks() {
  std::vector<ChangeSizeBlock> blocks;
  // A block that fails its check is left out and those after it are still read, as each head holds
  // its own position.
  for (const auto& [offset, head] : heads_)
    if (auto sizes = readEntries(head)) blocks.push_back({offset, head.time, std::move(*sizes)});
  return blocks;
}

std::uint64_t ChangeSizeFile::blocksEndBefore(std::uint64_t recordOffset) const {
  std::uint64_t end = sizefile::firstBlockOffset;
  for (const auto& [offset, head] : heads_) {
    // Heads rise by offset, so the first one at or past the record ends the search. A block of
    // this same record is not counted, so writing the record again replaces it.
    if (offset >= recordOffset) break;
    end = head.entriesAt + head.count * sizefile::entrySize;
  }
  return end;
}

void putChangeSizeHead(std::ostream& out) {
  putString(out, sizefile::signature);
}

void putChangeSizeBlock(std::ostream& out, const ChangeSizeBlock& block) {
  const std::string bytes = entryBytes(block.sizes);
  putQuad(out, block.recordOffset);
  putQuad(out, static_cast<std::uint64_t>(block.recordTime));
  putQuad(out, block.sizes.size());
  putQuad(out, fnvCheck(bytes));
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool writeChangeSizeFile(const std::string& oldPath, const std::string& newPath, const ChangeSizeBlock& block) {
  WorkFileStream file;
  if (!file.open(newPath)) return false;
  std::ostream& out = file.stream();
  putChangeSizeHead(out);
  // The old blocks before the new record are copied as they are (readers check their entries); a block
  // of a record that was never committed, and whatever damage follows, is dropped.
  const std::uint64_t keep = ChangeSizeFile(oldPath).blocksEndBefore(block.recordOffset);
  // With no earlier blocks, or no old file, keep is just the 11 bytes of the head, which is
  // already written, and nothing is copied.
  if (keep > sizefile::firstBlockOffset) {
    std::ifstream in(oldPath, std::ios::binary);
    in.seekg(sizefile::firstBlockOffset);
    std::vector<char> chunk(1 << 20);
    for (std::uint64_t left = keep - sizefile::firstBlockOffset; left > 0;) {
      // The last piece may be short: 2.5 MiB goes as 1, 1 and 0.5 MiB.
      const auto n = static_cast<std::streamsize>(std::min<std::uint64_t>(left, chunk.size()));
      if (!in.read(chunk.data(), n)) return false;
      out.write(chunk.data(), n);
      left -= static_cast<std::uint64_t>(n);
    }
  }
  // A record without sizes gets no block, but the new file is still written with the old ones.
  if (!block.sizes.empty()) putChangeSizeBlock(out, block);
  return file.close();
}

}  // namespace mura::store

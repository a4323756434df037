#pragma once
// Reading and writing the size file (format: change_size_format.h).
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace mura::store {

struct ChangeSize {
  std::uint64_t offset = 0;  // of the change line from its record's first line
  std::uint64_t size = 0;
};

struct ChangeSizeBlock {
  std::uint64_t recordOffset = 0;
  std::int64_t recordTime = 0;
  std::vector<ChangeSize> sizes;  // rising offsets
};

// The blocks of a size file, found by their records. A missing file has none.
class ChangeSizeFile {
 public:
  explicit ChangeSizeFile(const std::string& path);
  // The sizes of the record at this log offset and time; none when no sound block names it.
  std::optional<std::vector<ChangeSize>> sizesOf(std::uint64_t recordOffset, std::int64_t recordTime);
  // The blocks in file order, checked; damaged() then says whether anything was lost.
  std::vector<ChangeSizeBlock> allBlocks();
  bool damaged() const { return damaged_; }
  // Where the blocks of the records before this log offset end in the file (they are its first ones).
  std::uint64_t blocksEndBefore(std::uint64_t recordOffset) const;

 private:
  struct Head {
    std::int64_t time;
    std::uint64_t count, checksum, entriesAt;
  };
  std::optional<std::vector<ChangeSize>> readEntries(const Head& head);
  std::ifstream in_;
  std::vector<std::pair<std::uint64_t, Head>> heads_;  // by record offset, in file order
  std::unordered_map<std::uint64_t, std::size_t> byOffset_;
  bool damaged_ = false;
};

// The head of the file and one block, in the format's bytes.
void putChangeSizeHead(std::ostream& out);
void putChangeSizeBlock(std::ostream& out, const ChangeSizeBlock& block);

// Writes a new size file at newPath: the blocks of the old one (when it is there) in rising record
// order before the new block's record, then the new block when it has sizes. False when the new file
// could not be written whole.
bool writeChangeSizeFile(const std::string& oldPath, const std::string& newPath, const ChangeSizeBlock& block);

}  // namespace mura::store

#pragma once
// Reading and writing the growth file (format: growth_format.h).
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace mura::store {

struct GrowthChange {
  std::string path;  // "C:\DOS\"
  std::int64_t files = 0;
  std::int64_t bytes = 0;
};

struct GrowthBlock {
  std::uint64_t recordOffset = 0;
  std::int64_t recordTime = 0;
  std::vector<GrowthChange> changes;  // ascending paths
};

// Reads the blocks of a growth file in order. A file that is missing reads as no blocks; reading ends
// at the first block that is cut short or does not add up, and damaged() then says so.
class GrowthFileReader {
 public:
  explicit GrowthFileReader(const std::string& path);
  // The next block, whole.
  bool next(GrowthBlock& block);
  // Or in two steps: the next block's head (record offset and time), then its changes, kept or only
  // checked and passed over. Every head must be followed by readChanges.
  bool readHead(GrowthBlock& block);
  bool readChanges(GrowthBlock& block, bool keep);
  bool damaged() const { return damaged_; }

 private:
  std::vector<char> buffer_;
  std::ifstream in_;
  std::uint64_t count_ = 0, length_ = 0;
  bool damaged_ = false;
  bool ended_ = false;
};

// Writes a new growth file at newPath: the blocks of the old one (when it is there) that lie before
// the new block's record, then the new block when its growth is known (not for a first analysis).
// False when the new file could not be written whole. The block's changes are in ascending paths.
bool writeGrowthFile(const std::string& oldPath, const std::string& newPath, const GrowthBlock& block,
                     bool known);

}  // namespace mura::store

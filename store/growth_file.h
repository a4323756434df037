#pragma once
// Reading and writing the growth file (format: growth_format.h).
#include <cstdint>
#include <fstream>
#include <ostream>
#include <string>
#include <string_view>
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

// Reads the blocks of a growth file in order. A file that is missing reads as no blocks. A block whose
// entries do not add up or fail their check is passed over; a head whose entries would not fit the file ends the reading.
// damaged() then says that something was lost.
class GrowthFileReader {
 public:
  explicit GrowthFileReader(const std::string& path);
  // The next sound block, whole.
  bool next(GrowthBlock& block);
  // Or in two steps: the next block's head (record offset and time), then either its changes (read
  // and checked when kept, else passed over unread; false for a damaged block) or a copy of its bytes.
  bool readHead(GrowthBlock& block);
  bool readChanges(GrowthBlock& block, bool keep);
  bool copyBlock(const GrowthBlock& head, std::ostream& out);
  bool damaged() const { return damaged_; }

 private:
  std::vector<char> buffer_;
  std::ifstream in_;
  std::uint64_t size_ = 0;
  std::uint64_t count_ = 0, length_ = 0, checksum_ = 0, entriesStart_ = 0;
  bool damaged_ = false;
  bool ended_ = false;
};

// The check of a block's entries (growth_format.h).
std::uint64_t growthChecksum(std::string_view entries);
// The file's head, and one block, in the format's bytes.
void putGrowthHead(std::ostream& out);
void putGrowthBlock(std::ostream& out, const GrowthBlock& block);

// Writes a new growth file at newPath: the blocks of the old one (when it is there) that lie before
// the new block's record, then the new block when its growth is known (not for a first analysis).
// False when the new file could not be written whole. The block's changes are in ascending paths.
bool writeGrowthFile(const std::string& oldPath, const std::string& newPath, const GrowthBlock& block,
                     bool known);

}  // namespace mura::store

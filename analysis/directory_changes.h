#pragma once
// What a comparison found, counted by the kind of change line.
#include <cstdint>
#include <string>
#include <vector>

namespace mura {

struct ChangeCounts {
  std::int64_t newFiles = 0, absentFiles = 0, redated = 0, resized = 0;

  ChangeCounts& operator+=(const ChangeCounts& other) {
    newFiles += other.newFiles;
    absentFiles += other.absentFiles;
    redated += other.redated;
    resized += other.resized;
    return *this;
  }
};

// What one stored directory's records give against its current files: the change and absent lines in
// stored order, then the new lines in name order, counted by tag. Made on a read-ahead thread, so it
// touches no analysis; damaged when the records are cut short or hold a name that cannot be stored.
struct DirectoryChanges {
  std::string lines;
  std::vector<std::uint64_t> sizes;  // the size of the file of each line, in line order
  ChangeCounts counts;
  std::int64_t storedFiles = 0, storedBytes = 0;  // what the stored entry held
  // Files that came in (positive) or left (negative) by a change of the exclude rules, not of the disk:
  // no line, and no growth.
  std::int64_t quietFiles = 0, quietBytes = 0;
  bool damaged = false;
  // The stored records are the ones the files encode to, byte for byte (after the count word): they
  // are stored again as they stand.
  bool unchanged = false;
};

}  // namespace mura

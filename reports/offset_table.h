#pragma once
// A growable table of file positions (the runs of the external sort, the lines of a line-indexed
// file). Positions and counts are 64-bit.
//
// Growth: by step entries; once the table holds 1024 entries or more, by at least half of its size,
// so that a table of millions of lines is not copied over and over.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace mura {

class OffsetTable {
 public:
  OffsetTable(std::size_t capacity, std::size_t step);

  // False when memory is short: after the low-memory warning when the system has too little
  // available memory, silently when the allocation itself fails.
  bool add(std::int64_t position);
  std::size_t count() const { return count_; }
  std::size_t capacity() const { return capacity_; }
  std::int64_t operator[](std::size_t i) const { return items_[i]; }
  void clear() { count_ = 0; }

 private:
  std::unique_ptr<std::int64_t[]> items_;
  std::size_t count_ = 0;
  std::size_t capacity_ = 0;
  std::size_t step_;
};

}  // namespace mura

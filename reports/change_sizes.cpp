/*
 * Finds the size that belongs to a change line and derives from it how much the file grew or
 * shrank. Sizes are looked up by record, then by the line's distance from the record's start, with
 * the last record's block kept between calls. The two functions are used in turn: sizeOf feeds
 * sizeChangeOf.
 */
#include "reports/change_sizes.h"

#include <algorithm>

#include "store/change_log_format.h"
#include "store/log_numbers.h"

namespace mura {

ChangeSizes::ChangeSizes(LogReader& reader) : reader_(reader), file_(reader.sizesName()) {}

std::optional<std::uint64_t> ChangeSizes::sizeOf(const LogReader::FileChange& change) {
  const auto& index = reader_.index();
  if (change.record >= index.size()) return std::nullopt;
  const RecordIndexEntry& record = index[change.record];
  // haveLoaded_ is needed because loaded_ starts at 0, which is also a valid record. A failed read
  // is remembered too, so it is not repeated for each line of the record.
  if (!haveLoaded_ || loaded_ != change.record) {
    // A history visits one record after another; a record's block is read once.
    sizes_ = record.offset > 0 ? file_.sizesOf(static_cast<std::uint64_t>(record.offset), record.time) : std::nullopt;
    loaded_ = change.record;
    haveLoaded_ = true;
  }
  if (!sizes_ || change.offset < record.offset) return std::nullopt;
  // Sizes are keyed relative to the record: a change at 1500 in a record that starts at 1200 is
  // looked up as 300. The binary search needs the block in ascending offset order.
  const auto at = static_cast<std::uint64_t>(change.offset - record.offset);
  const auto it = std::lower_bound(sizes_->begin(), sizes_->end(), at,
                                   [](const store::ChangeSize& s, std::uint64_t o) { return s.offset < o; });
  if (it == sizes_->end() || it->offset != at) return std::nullopt;
  return it->size;
}

std::optional<std::int64_t> sizeChangeOf(const loglines::ChangeLine& change, std::optional<std::uint64_t> size) {
  switch (change.tag) {
    case changelog::tagBytes:
      return lognumbers::integer(change.value);
    case changelog::tagTimeChanged:
      return 0;
    case changelog::tagNew:
      if (size) return static_cast<std::int64_t>(*size);
      return std::nullopt;
    case changelog::tagAbsent:
      if (size) return -static_cast<std::int64_t>(*size);
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

}  // namespace mura

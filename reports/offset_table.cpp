/*
 * A contiguous array that is copied into a larger block when full; a failed growth leaves the old
 * entries in place.
 */
#include "reports/offset_table.h"

#include <algorithm>
#include <new>

#include "store/memory.h"
#include "store/notices.h"

namespace mura {

// step_ is at least 1 so that growth makes room; if this allocation fails, capacity_ stays 0 and
// the first add allocates instead.
OffsetTable::OffsetTable(std::size_t capacity, std::size_t step) : step_(std::max<std::size_t>(step, 1)) {
  items_.reset(new (std::nothrow) std::int64_t[std::max<std::size_t>(capacity, 1)]);
  if (items_) capacity_ = capacity;
}

bool OffsetTable::add(std::int64_t position) {
  if (count_ == capacity_) {
    // With a step of 100, a full table of 500 grows to 600 and one of 1024 to 1536.
    const std::size_t grow = capacity_ >= 1024 ? std::max(step_, capacity_ / 2) : step_;
    const std::size_t wanted = capacity_ + grow;
    if (store::freeMemory() < static_cast<std::int64_t>(wanted * sizeof(std::int64_t))) {
      lowMemoryWarning();
      return false;
    }
    std::unique_ptr<std::int64_t[]> bigger(new (std::nothrow) std::int64_t[wanted]);
    if (!bigger) return false;
    std::copy(items_.get(), items_.get() + count_, bigger.get());
    items_ = std::move(bigger);
    capacity_ = wanted;
  }
  items_[count_++] = position;
  return true;
}

}  // namespace mura

#pragma once
// The first rows of a ranking in their order, without sorting the rest: growth by directory and by
// file keep only the top N of lists that may hold every path of the drive.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace mura {

// Sorts rows by before and keeps the first top of them (all when top is 0).
template <class Row, class Before>
void keepTop(std::vector<Row>& rows, std::size_t top, Before before) {
  if (top > 0 && rows.size() > top) {
    std::partial_sort(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(top), rows.end(), before);
    rows.resize(top);
  } else {
    std::sort(rows.begin(), rows.end(), before);
  }
}

}  // namespace mura

/*
 * Narrows the records in two steps, first by date and then by a count from the end.
 */
#include "app/cli/report_options.h"

namespace mura::cli {

std::vector<bool> selectedRecords(const std::vector<RecordIndexEntry>& index, const ReportOptions& options) {
  std::vector<bool> selected(index.size(), true);
  if (options.since)
    for (std::size_t i = 0; i < index.size(); ++i) selected[i] = index[i].time >= *options.since;
  if (options.last) {
    std::uint64_t kept = 0;
    // Newest first: with five records left and --last 2, the third met and those before it are
    // dropped.
    for (std::size_t i = index.size(); i-- > 0;)
      if (selected[i] && ++kept > *options.last) selected[i] = false;
  }
  return selected;
}

}  // namespace mura::cli

#pragma once
// Which files took the most space over a span of a drive's analyses, and which freed the most, from
// the change lines of the span's records and the sizes the size file keeps for them
// (reports/change_sizes.h). A file's change is the sum of the size changes of its lines over the
// span, so a file made and deleted within it nets out and is not ranked. The span is a baseline
// record, as for the directories' growth (reports/growth.h).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "reports/log_reader.h"

namespace mura {

struct FileGrowthRow {
  std::string path;                  // as change lines hold it: "\src\big.bin"
  std::int64_t bytes = 0;            // the change over the span
  int lastTag = -1;                  // the change tag of its last line in the span
  std::optional<std::uint64_t> size;  // the size that line gives (the last stored one when absent)
};

struct FileGrowth {
  unsigned baseline = 0, last = 0;  // record numbers, from 1; 0 when the log has no record
  std::int64_t baselineTime = 0, lastTime = 0;
  unsigned analyses = 0;  // records after the baseline up to the last
  unsigned unknown = 0;   // of them, records whose sizes are not known (made before the size file)
  std::vector<FileGrowthRow> grown, shrunk;  // largest first; equal changes in path order
};

// The files' changes since the baseline record (from 1), at most top per list (0: all), only those
// whose path begins with within (a stored directory path "\src\", or all when empty).
FileGrowth computeFileGrowth(LogReader& reader, unsigned baseline, std::size_t top, const std::string& within = {});

}  // namespace mura

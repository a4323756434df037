#pragma once
// Which directories grew, and by how much, over a span of a drive's analyses, from the growth file
// beside its log (store/growth_format.h).
//
// A span is given by its baseline record: the growth since record b is what the analyses after it,
// up to the last, changed. Each directory's change is the sum of its changes in those analyses (its
// own files); with subtrees every change is also added to each ancestor, so the root holds the
// drive's whole change. Directories are ranked twice: the largest growth first (key above 0, largest
// first) and the largest shrinkage (key below 0, most negative first); equal keys in path order.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "reports/log_reader.h"

namespace mura {

enum class GrowthKey { bytes, files };

struct GrowthOptions {
  GrowthKey by = GrowthKey::bytes;
  bool subtree = false;
  std::size_t top = 0;  // rows per ranking; 0 for all
};

struct GrowthRow {
  std::string path;  // as stored: "C:\DOS\"
  std::int64_t files = 0;
  std::int64_t bytes = 0;
};

struct Growth {
  unsigned baseline = 0, last = 0;  // record numbers, from 1; 0 when the log has no record
  std::int64_t baselineTime = 0, lastTime = 0;
  unsigned analyses = 0;  // records after the baseline up to the last
  unsigned unknown = 0;   // of them, records with no growth (made before it was kept, first analyses)
  bool damaged = false;   // the growth file ends in damage: the records after it count as unknown
  std::int64_t files = 0, bytes = 0;  // the drive's change over the known analyses
  std::vector<GrowthRow> grown, shrunk;
};

// Number and time of each record that can be a baseline: every record but the last.
std::vector<std::pair<unsigned, std::int64_t>> growthBaselines(LogReader& reader);
// The baseline record for "--since DATE", the analyses of that moment or later: the last record
// before the time, or the first.
unsigned baselineSince(LogReader& reader, std::int64_t time);
// The baseline record for "--last N": N records before the last (the first at most).
unsigned baselineForLast(LogReader& reader, unsigned n);

// The growth since the baseline record (from 1; a number beyond the last is the last).
Growth computeGrowth(LogReader& reader, unsigned baseline, const GrowthOptions& options);

}  // namespace mura

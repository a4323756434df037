/*
 * Adds up the size changes of each file over the records after a baseline and ranks the files that
 * grew and shrank most. One pass over the change lines fills a map by path; the rows are then
 * filtered and ordered twice, once for each direction.
 */
#include "reports/file_growth.h"

#include <algorithm>
#include <unordered_map>

#include "reports/change_sizes.h"
#include "reports/saturating_sum.h"
#include "reports/top_rows.h"

namespace mura {

namespace {

std::vector<FileGrowthRow> ranked(const std::vector<FileGrowthRow>& all, int sign, std::size_t top) {
  std::vector<FileGrowthRow> rows;
  for (const FileGrowthRow& r : all)
    if (sign > 0 ? r.bytes > 0 : r.bytes < 0) rows.push_back(r);
  const auto before = [sign](const FileGrowthRow& a, const FileGrowthRow& b) {
    if (a.bytes != b.bytes) return sign > 0 ? a.bytes > b.bytes : a.bytes < b.bytes;
    return a.path < b.path;
  };
  keepTop(rows, top, before);
  return rows;
}

}  // namespace

FileGrowth computeFileGrowth(LogReader& reader, unsigned baseline, std::size_t top, const std::string& within) {
  FileGrowth g;
  const unsigned n = reader.recordsHeld();
  if (n == 0) return g;
  // A baseline outside the log is moved to the nearest record instead of being refused.
  baseline = std::clamp(baseline, 1u, n);
  const auto& index = reader.index();
  g.baseline = baseline;
  g.last = n;
  g.baselineTime = index[baseline - 1].time;
  g.lastTime = index[n - 1].time;
  g.analyses = n - baseline;
  ChangeSizes sizes(reader);
  std::unordered_map<std::string, FileGrowthRow> files;
  // Record numbers count from 1 but the index from 0, so starting at baseline skips the baseline
  // record itself: baseline 3 of 10 visits indexes 3 to 9, seven records.
  for (unsigned record = baseline; record < n; ++record) {
    bool unknown = false;
    reader.forEachChangeIn(record, [&](const LogReader::FileChange& c) {
      if (!c.change.path.starts_with(within)) return;
      const auto size = sizes.sizeOf(c);
      const auto change = sizeChangeOf(c.change, size);
      if (!change) {
        // The line adds nothing to its file's sum; the flag makes the record count once, however
        // many such lines it has.
        unknown = true;
        return;
      }
      FileGrowthRow& row = files[std::string(c.change.path)];
      addSaturating(row.bytes, *change);
      row.lastTag = c.change.tag;
      row.size = size;
    });
    if (unknown) ++g.unknown;
  }
  std::vector<FileGrowthRow> all;
  all.reserve(files.size());
  for (auto& [path, row] : files) {
    row.path = path;
    all.push_back(std::move(row));
  }
  g.grown = ranked(all, 1, top);
  g.shrunk = ranked(all, -1, top);
  return g;
}

}  // namespace mura

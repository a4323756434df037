/*
 * Totals directory changes over a span of records and ranks them. The baseline functions turn a
 * user's choice into a record number from 1, which computeGrowth clamps and uses to pick blocks of
 * the growth file. A block counts when its offset and time match an indexed record after the
 * baseline; its changes go into per-path totals, which are optionally spread to ancestors and then
 * ranked once for each sign.
 */
#include "reports/growth.h"

#include <algorithm>
#include <unordered_map>

#include "reports/directory_paths.h"
#include "reports/log_aliases.h"
#include "reports/saturating_sum.h"
#include "reports/top_rows.h"
#include "store/growth_file.h"

namespace mura {

namespace {

struct Totals {
  std::int64_t files = 0, bytes = 0;
  void add(std::int64_t f, std::int64_t b) {
    addSaturating(files, f);
    addSaturating(bytes, b);
  }
};
using TotalsByPath = std::unordered_map<std::string, Totals>;

// Adds each directory's own change to itself and, climbing parent by parent until the parent is
// empty, to each ancestor. The climb goes through the aliases because an aliased directory's real
// parent is not in its text.
TotalsByPath withSubtrees(const TotalsByPath& own, const store::PathAliases& aliases) {
  TotalsByPath all;
  for (const auto& [path, t] : own)
    for (std::string p = path; !p.empty(); p = parentDirectoryOf(aliases, p)) {
      Totals& sum = all[p];
      sum.add(t.files, t.bytes);
    }
  return all;
}

std::vector<GrowthRow> ranked(const TotalsByPath& totals, GrowthKey by, int sign, std::size_t top) {
  auto key = [by](const GrowthRow& r) { return by == GrowthKey::bytes ? r.bytes : r.files; };
  std::vector<GrowthRow> rows;
  for (const auto& [path, t] : totals) {
    GrowthRow row{path, t.files, t.bytes};
    // A key of 0 enters neither ranking: by bytes, a directory with 3 more files and unchanged
    // bytes is left out.
    if ((sign > 0 && key(row) > 0) || (sign < 0 && key(row) < 0)) rows.push_back(std::move(row));
  }
  auto before = [&](const GrowthRow& a, const GrowthRow& b) {
    const std::int64_t ka = key(a), kb = key(b);
    if (ka != kb) return sign > 0 ? ka > kb : ka < kb;
    // Paths are unique map keys, so this tie-break makes the order total and hides the map's
    // arbitrary iteration order.
    return a.path < b.path;
  };
  keepTop(rows, top, before);
  return rows;
}

}  // namespace

std::vector<std::pair<unsigned, std::int64_t>> growthBaselines(LogReader& reader) {
  const auto& index = reader.index();
  const std::size_t n = reader.recordsHeld();
  std::vector<std::pair<unsigned, std::int64_t>> out;
  for (std::size_t i = 0; i + 1 < n; ++i) out.emplace_back(static_cast<unsigned>(i + 1), index[i].time);
  return out;
}

unsigned baselineSince(LogReader& reader, std::int64_t time) {
  const auto& index = reader.index();
  const std::size_t n = reader.recordsHeld();
  unsigned baseline = 1;
  // Stops at the first record not before the time. With times 10, 20, 30 and time 25 it returns 2;
  // with time 5 it keeps 1.
  for (std::size_t i = 0; i < n && index[i].time < time; ++i) baseline = static_cast<unsigned>(i + 1);
  return baseline;
}

unsigned baselineForLast(LogReader& reader, unsigned n) {
  const unsigned records = reader.recordsHeld();
  // Of 10 records, the last 3 give baseline 7. Comparing first keeps the unsigned subtraction from
  // wrapping.
  return records > n ? records - n : 1;
}

Growth computeGrowth(LogReader& reader, unsigned baseline, const GrowthOptions& options) {
  const auto& index = reader.index();
  const std::size_t n = reader.recordsHeld();
  Growth g;
  if (n == 0) return g;
  g.last = static_cast<unsigned>(n);
  // The return for an empty log comes first because clamp needs a last record of at least 1.
  g.baseline = std::clamp(baseline, 1u, g.last);
  g.baselineTime = index[g.baseline - 1].time;
  g.lastTime = index[n - 1].time;
  g.analyses = g.last - g.baseline;

  // Records (from 0) in the span are baseline .. n-1; each counts once, matched by offset and time.
  std::vector<bool> known(n, false);
  TotalsByPath own;
  store::GrowthFileReader file(reader.growthName());
  store::GrowthBlock block;
  while (file.readHead(block)) {
    auto at =
        std::lower_bound(index.begin(), index.begin() + static_cast<std::ptrdiff_t>(n),
                         static_cast<std::int64_t>(block.recordOffset),
                         [](const RecordIndexEntry& e, std::int64_t offset) { return e.offset < offset; });
    const auto i = static_cast<std::size_t>(at - index.begin());
    // The test of i comes before at is dereferenced, as the search may end past the last record.
    // The known flag keeps a second block for one record from counting twice.
    const bool wanted = i < n && i >= g.baseline &&
                        at->offset == static_cast<std::int64_t>(block.recordOffset) &&
                        at->time == block.recordTime && !known[i];
    // Unwanted blocks go through the reader too. A failed read leaves the record unmarked, so it
    // ends up in the unknown count.
    if (!file.readChanges(block, wanted) || !wanted) continue;
    known[i] = true;
    for (const auto& c : block.changes) {
      Totals& t = own[c.path];
      t.add(c.files, c.bytes);
      addSaturating(g.files, c.files);
      addSaturating(g.bytes, c.bytes);
    }
  }
  g.damaged = file.damaged();
  for (std::size_t i = g.baseline; i < n; ++i)
    if (!known[i]) ++g.unknown;
  // Directories whose changes cancelled over the span did not grow.
  std::erase_if(own, [](const auto& item) { return item.second.files == 0 && item.second.bytes == 0; });

  // Sums over subtrees can cancel to zero again here; ranked drops those rows.
  const TotalsByPath& totals = options.subtree ? withSubtrees(own, reader.aliases()) : own;
  g.grown = ranked(totals, options.by, 1, options.top);
  g.shrunk = ranked(totals, options.by, -1, options.top);
  return g;
}

}  // namespace mura

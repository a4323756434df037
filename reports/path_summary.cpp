/*
 * Drains the path list from the reader's current position, ranks the directories by file count or
 * byte sum and prints one row for each. writePathSummary sends the heading, then leaves reading
 * and ranking to rankedPaths, which holds the whole list in memory. Entries already read from the
 * same reader are not listed.
 */
#include "reports/path_summary.h"

#include <algorithm>
#include <new>
#include <vector>

#include "reports/column_text.h"
#include "reports/log_aliases.h"
#include "reports/text_lines.h"
#include "store/memory.h"
#include "store/notices.h"
#include "text/shown_text.h"

namespace mura {

std::vector<PathSummaryEntry> rankedPaths(LogReader& reader, PathOrder order) {
  const bool byFiles = order == PathOrder::byFiles;
  std::vector<PathSummaryEntry> entries;
  bool lowMemory = false;
  try {
    PathSummaryEntry e;
    while (reader.readPathRecord(e)) entries.push_back(std::move(e));
  } catch (const std::bad_alloc&) {
    // A push_back that fails leaves the vector as it was, so the entries before it can still be
    // ranked.
    lowMemory = true;
  }
  if (lowMemory || store::memoryLow()) lowMemoryWarning();

  // Stable, so ties stay as read: of file counts 3, 7, 3 the 7 moves first and the 3s keep their
  // order.
  if (byFiles)
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.files > b.files; });
  else
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.bytes > b.bytes; });
  return entries;
}

void writePathSummary(LogReader& reader, std::ostream& out, LineEnd lineEnd, PathOrder order) {
  const bool byFiles = order == PathOrder::byFiles;
  out << (byFiles ? "FILES    BYTES  PATH" : "    BYTES FILES  PATH") << lineEnd;
  const std::vector<PathSummaryEntry> entries = rankedPaths(reader, order);
  std::string line;
  for (const auto& e : entries) {
    line.clear();
    if (byFiles) {
      columns::right(line, e.files, 5);
      columns::right(line, e.bytes, 9);
    } else {
      columns::right(line, e.bytes, 9);
      columns::right(line, e.files, 6);
    }
    line.append("  ")
        .append(text::escapedText(shownDirectory(reader.aliases(), e.path)))
        .append(lineEndBytes(lineEnd));
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
  }
}

}  // namespace mura

/*
 * Ranks directories by the files and bytes of their whole subtree. rankedSubtrees reads the rest
 * of the path list, has exactSums replace the listed byte sums by ones added up from the drive
 * file, and then credits each entry to itself and its listed ancestors. writeSubtreeSummary prints
 * the ranking it is handed and needs no reader.
 */
#include "reports/subtree_summary.h"

#include "reports/log_aliases.h"

#include <algorithm>
#include <fstream>
#include <unordered_map>
#include <vector>

#include "reports/column_text.h"
#include "reports/directory_paths.h"
#include "reports/drive_file_entries.h"
#include "reports/human_size.h"
#include "reports/saturating_sum.h"
#include "reports/text_lines.h"
#include "store/drive_file_format.h"
#include "text/shown_text.h"

namespace mura {

namespace {

// The exact byte sum of each entry, read from the drive file at the positions the path list gives;
// false when the drive file is missing or does not hold the path list's entries there.
bool exactSums(const std::string& driveFile, std::vector<PathSummaryEntry>& entries) {
  std::vector<char> buffer(1 << 16);
  std::ifstream in;
  // Set before open, since a file stream may ignore a buffer given later; the buffer is declared
  // before the stream so that it outlives it.
  in.rdbuf()->pubsetbuf(buffer.data(), static_cast<std::streamsize>(buffer.size()));
  in.open(driveFile, std::ios::binary);
  if (!in) return false;
  // Collected apart and copied only once every entry has checked out: a failure halfway leaves the
  // entries untouched, never a mix of exact and listed sums.
  std::vector<std::int64_t> sums(entries.size(), 0);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const PathSummaryEntry& e = entries[i];
    if (e.fileOffset < static_cast<std::uint64_t>(drivefile::firstEntryOffset)) return false;
    in.seekg(static_cast<std::streamoff>(e.fileOffset));
    const auto n = readEntryHead(in, e.path);
    if (!n || static_cast<std::int64_t>(*n) != e.files) return false;
    for (std::uint64_t k = 0; k < *n; ++k) {
      const auto file = readStoredFile(in);
      if (!file) return false;
      addSaturating(sums[i], static_cast<std::int64_t>(std::min<std::uint64_t>(file->size, INT64_MAX)));
    }
  }
  for (std::size_t i = 0; i < entries.size(); ++i) entries[i].bytes = sums[i];
  return true;
}

}  // namespace

std::vector<PathSummaryEntry> rankedSubtrees(LogReader& reader, PathOrder order) {
  std::vector<PathSummaryEntry> entries;
  PathSummaryEntry e;
  while (reader.readPathRecord(e)) entries.push_back(std::move(e));
  // On failure the ranking goes ahead with the path list's own sums.
  exactSums(reader.driveFileName(), entries);

  struct Totals {
    std::int64_t files = 0, bytes = 0;
  };
  std::unordered_map<std::string, Totals> subtree;
  for (const auto& entry : entries) subtree.try_emplace(entry.path);
  for (const auto& entry : entries)
    for (std::string p = entry.path; !p.empty(); p = parentDirectoryOf(reader.aliases(), p)) {
      auto it = subtree.find(p);
      // The walk still moves on to the parent, so a gap in the list does not cut off the
      // directories above it.
      if (it == subtree.end()) continue;  // only directories of the list are shown
      addSaturating(it->second.files, entry.files);
      addSaturating(it->second.bytes, entry.bytes);
    }

  std::vector<PathSummaryEntry> ranked;
  ranked.reserve(subtree.size());
  for (const auto& [path, t] : subtree) ranked.push_back({path, t.files, t.bytes, 0});
  const bool byFiles = order == PathOrder::byFiles;
  // The map yields its paths in no fixed order; as each occurs once, breaking ties by stored path
  // settles the order completely.
  std::sort(ranked.begin(), ranked.end(), [byFiles](const auto& a, const auto& b) {
    const std::int64_t ka = byFiles ? a.files : a.bytes, kb = byFiles ? b.files : b.bytes;
    return ka != kb ? ka > kb : a.path < b.path;
  });
  return ranked;
}

void writeSubtreeSummary(const std::vector<PathSummaryEntry>& ranked, std::ostream& out, LineEnd lineEnd,
                         const store::PathAliases& aliases) {
  out << "          BYTES       SIZE      FILES  PATH" << lineEnd;
  std::string line;
  for (const auto& e : ranked) {
    line.clear();
    columns::right(line, e.bytes, 15);
    columns::rightNumber(line, humanSize(static_cast<std::uint64_t>(e.bytes)), 11);
    columns::right(line, e.files, 11);
    line.append("  ")
        .append(text::escapedText(shownDirectory(aliases, e.path)))
        .append(lineEndBytes(lineEnd));
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
  }
}

}  // namespace mura

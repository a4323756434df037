/*
 * Writes the directory and file growth reports as text from results computed elsewhere. Both full
 * reports write a title line, stop early when the log has no record, and otherwise go on to the
 * span and a pair of rankings. The file rankings can also be written alone, without title or span.
 * Stored paths have their aliases expanded and are then escaped on the way out, and the line end
 * is the caller's throughout.
 */
#include "reports/growth_text.h"

#include "reports/column_text.h"
#include "reports/human_size.h"
#include "reports/log_aliases.h"
#include "reports/log_dates.h"
#include "reports/text_lines.h"
#include "text/shown_text.h"

namespace mura {

namespace {

// Zero gets no sign and a negative number brings its own, so only positive ones need the plus.
std::string signedNumber(std::int64_t v) {
  return v > 0 ? "+" + std::to_string(v) : std::to_string(v);
}

void writeRanking(const char* title, const std::vector<GrowthRow>& rows, std::ostream& out, LineEnd lineEnd,
                  const store::PathAliases& aliases) {
  out << lineEnd << title << lineEnd;
  if (rows.empty()) {
    out << "(none)" << lineEnd;
    return;
  }
  // The heading's column ends at 13, 25 and 36 characters match the widths 13, 12 and 11 used for
  // the rows; change them together.
  out << "        BYTES        SIZE      FILES  PATH" << lineEnd;
  std::string line;
  for (const GrowthRow& r : rows) {
    line.clear();
    columns::rightNumber(line, signedNumber(r.bytes), 13);
    columns::rightNumber(line, humanChange(r.bytes), 12);
    columns::rightNumber(line, signedNumber(r.files), 11);
    // The alias is expanded before escaping, because the lookup needs the path in its stored form.
    line.append("  ")
        .append(text::escapedText(shownDirectory(aliases, r.path)))
        .append(lineEndBytes(lineEnd));
    out << line;
  }
}

std::string recordText(unsigned number, std::int64_t time) {
  return "record " + std::to_string(number) + " (" + formatShortDate(time) + ")";
}

// With baseline 4 and last 7 this reads "Since record 4 (...) to record 7 (...): 3 analyses". The
// baseline's own analysis is not among the 3.
void writeSpan(unsigned baseline, std::int64_t baselineTime, unsigned last, std::int64_t lastTime,
               unsigned analyses, std::ostream& out, LineEnd lineEnd) {
  out << "Since " << recordText(baseline, baselineTime) << " to " << recordText(last, lastTime) << ": "
      << analyses << (analyses == 1 ? " analysis" : " analyses") << lineEnd;
}

void writeFileRanking(const char* title, const std::vector<FileGrowthRow>& rows, std::ostream& out,
                      LineEnd lineEnd, const store::PathAliases& aliases) {
  out << lineEnd << title << lineEnd;
  if (rows.empty()) {
    out << "(none)" << lineEnd;
    return;
  }
  out << "        BYTES        SIZE  PATH" << lineEnd;
  std::string line;
  for (const FileGrowthRow& r : rows) {
    line.clear();
    columns::rightNumber(line, signedNumber(r.bytes), 13);
    columns::rightNumber(line, humanChange(r.bytes), 12);
    // The path goes to expandedPath directly, which looks for an alias at the very start.
    // Directory rows carry a drive, so they need shownDirectory to set it aside first.
    line.append("  ").append(text::escapedText(expandedPath(aliases, r.path))).append(lineEndBytes(lineEnd));
    out << line;
  }
}

}  // namespace

void writeGrowthText(const Growth& g, const GrowthOptions& options, std::string_view logName,
                     std::ostream& out, LineEnd lineEnd, const store::PathAliases& aliases) {
  const char* key = options.by == GrowthKey::bytes ? "bytes" : "files";
  out << "Growth of " << logName << " by " << key << (options.subtree ? ", with subdirectories" : "")
      << lineEnd;
  // A last record of 0 means an empty log: the span's numbers and times are then only defaults and
  // must not be printed.
  if (g.last == 0) {
    out << "The log holds no analysis." << lineEnd;
    return;
  }
  writeSpan(g.baseline, g.baselineTime, g.last, g.lastTime, g.analyses, out, lineEnd);
  // These sums cover the known analyses only, which is why the line about unknown ones follows
  // directly.
  out << "Drive change: " << signedNumber(g.files) << " files, " << signedNumber(g.bytes) << " bytes ("
      << humanChange(g.bytes) << ")" << lineEnd;
  if (g.unknown > 0)
    out << "Not known for " << g.unknown << " of the analyses (made before growth was recorded, or first "
        << "analyses" << (g.damaged ? ", or after damage in the growth file" : "") << ")" << lineEnd;
  writeRanking("Largest growth", g.grown, out, lineEnd, aliases);
  writeRanking("Largest shrinkage", g.shrunk, out, lineEnd, aliases);
}

// Begins with a blank line in either case, from the note or from the first ranking, so it can
// follow other text directly. It does not look at the record numbers; a caller that wants the
// empty-log message must test for that itself, as writeFileGrowthText does.
void writeFileRankings(const FileGrowth& g, std::ostream& out, LineEnd lineEnd,
                       const store::PathAliases& aliases) {
  if (g.unknown > 0)
    out << lineEnd << "File sizes not known for " << g.unknown << " of the analyses (made before sizes were kept)"
        << lineEnd;
  writeFileRanking("Files that took most space", g.grown, out, lineEnd, aliases);
  writeFileRanking("Files that freed most space", g.shrunk, out, lineEnd, aliases);
}

void writeFileGrowthText(const FileGrowth& g, std::string_view logName, std::string_view within,
                         std::ostream& out, LineEnd lineEnd, const store::PathAliases& aliases) {
  out << "Growth of " << logName << " by file";
  // An empty directory means the report covers the whole drive, so the title names none.
  if (!within.empty()) out << " in " << text::escapedText(within);
  out << lineEnd;
  if (g.last == 0) {
    out << "The log holds no analysis." << lineEnd;
    return;
  }
  writeSpan(g.baseline, g.baselineTime, g.last, g.lastTime, g.analyses, out, lineEnd);
  writeFileRankings(g, out, lineEnd, aliases);
}

}  // namespace mura

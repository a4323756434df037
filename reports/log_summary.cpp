#include "reports/log_summary.h"

#include "reports/column_text.h"
#include "reports/log_dates.h"
#include "reports/text_lines.h"
#include "store/notices.h"

namespace mura {

namespace {

constexpr std::size_t flushSize = 64 * 1024;

void appendRecord(std::string& text, const RecordIndexEntry& e, const RecordIndexEntry* previous) {
  columns::right(text, formatShortDate(e.time), 15);
  columns::rightOneDecimal(text, e.percentUnused, 8);
  columns::right(text, e.bytesFree, 12);
  if (previous)
    columns::right(text, e.bytesFree - previous->bytesFree, 11);
  else
    columns::right(text, " ", 11);
  columns::right(text, e.files, 7);
  if (previous)
    columns::right(text, e.files - previous->files, 6);
  else
    columns::right(text, " ", 6);
  columns::right(text, e.changes, 7);
  text.append(lineEnd);
}

}  // namespace

std::ostream& writeLogSummary(LogReader& reader, std::ostream& out) {
  const auto& entries = reader.index();
  ProgressScope progress("Scanning log");
  std::string text;
  text.reserve(flushSize + 256);
  columns::right(text, "DATE", 15);
  columns::right(text, "%FREE", 8);
  columns::right(text, " BYTES FREE", 12);
  columns::right(text, " DIF", 11);
  columns::right(text, " FILES", 7);
  columns::right(text, " DIF", 6);
  columns::right(text, " CHANGED", 6);
  text.append(lineEnd);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) progress.advance();
    appendRecord(text, entries[i], i > 0 ? &entries[i - 1] : nullptr);
    if (text.size() >= flushSize) {
      out.write(text.data(), static_cast<std::streamsize>(text.size()));
      text.clear();
    }
  }
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  return out;
}

}  // namespace mura

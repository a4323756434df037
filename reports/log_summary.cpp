#include "reports/log_summary.h"

#include <algorithm>
#include <cstdint>

#include "reports/column_text.h"
#include "reports/log_dates.h"
#include "reports/text_lines.h"
#include "store/notices.h"

namespace mura {

namespace {

constexpr std::size_t flushSize = 64 * 1024;

// Saturating, so that damaged values never overflow.
std::int64_t difference(std::int64_t a, std::int64_t b) {
  std::int64_t d = 0;
  if (__builtin_sub_overflow(a, b, &d)) return a < b ? INT64_MIN : INT64_MAX;
  return d;
}

void appendRecord(std::string& text, const RecordIndexEntry& e, const RecordIndexEntry* previous) {
  columns::right(text, formatShortDate(e.time), 15);
  columns::rightOneDecimal(text, e.percentUnused, 8);
  char line[256];
  char* at = columns::right(line, e.bytesFree, 12);
  if (previous)
    at = columns::right(at, difference(e.bytesFree, previous->bytesFree), 11);
  else
    at = std::fill_n(at, 11, ' ');
  at = columns::right(at, e.files, 7);
  if (previous)
    at = columns::right(at, difference(e.files, previous->files), 6);
  else
    at = std::fill_n(at, 6, ' ');
  at = columns::right(at, e.changes, 7);
  text.append(line, static_cast<std::size_t>(at - line)).append(lineEnd);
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

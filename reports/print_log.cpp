/*
 * Turns log records back into readable text through a bounded buffer. printRecord finds a record
 * through the reader's index, checks that a date line stands there, then rewrites the lines after
 * it one by one; printLog calls it for each index entry in order.
 */
#include "reports/print_log.h"

#include "reports/line_source.h"
#include "reports/log_aliases.h"
#include "reports/log_dates.h"
#include "reports/log_lines.h"
#include "reports/text_lines.h"
#include "store/change_log_format.h"
#include "store/notices.h"
#include "text/shown_text.h"

namespace mura {

void printRecord(LogReader& reader, std::ostream& out, LineEnd lineEnd, unsigned recordNumber) {
  const std::string_view eol = lineEndBytes(lineEnd);
  const auto& entries = reader.index();
  if (recordNumber >= entries.size()) fatalError("GoR 002");
  const std::int64_t start = entries[recordNumber].offset;
  // Offsets before the body are the all-zero entries of records the body does not hold.
  if (start < static_cast<std::int64_t>(changelog::headSize)) fatalError("GoR 003");
  // One past the record's last byte: the loop below stops there, before the next record.
  const std::int64_t end = reader.recordEnd(recordNumber);

  LineSource source(reader.logStream(), start, end - start);
  std::string line;
  if (!source.next(line) || line.find(changelog::dateTag) == std::string::npos) fatalError("GoR 003");
  std::string text = formatLongDate(loglines::dateValue(line));
  text.append(eol);
  while (source.position() < end && source.next(line)) {
    switch (loglines::classify(line)) {
      case loglines::LineKind::change: {
        auto formatted = expandedItem(reader.aliases(), loglines::formatChangeLine(line, false));
        // Aliases are expanded before escaping, so expandedItem sees the unescaped text. An empty
        // result prints nothing, not even a blank line.
        if (!formatted.empty()) text.append(mura::text::escapedText(formatted)).append(eol);
        break;
      }
      case loglines::LineKind::tag: {
        const auto match = loglines::findTotalsTag(line);
        // A negative tag means no match and must not index totalsTags.
        if (match.tag >= 0)
          text.append(match.value).append(" ").append(changelog::totalsTags[match.tag].label).append(eol);
        break;
      }
      default:
        break;
    }
    // Tested after whole lines, so no line is split between writes: at 65530 bytes the buffer
    // waits, and 40 more make 65570, which go out together. The write after the loop sends the
    // rest.
    if (text.size() >= 64 * 1024) {
      out.write(text.data(), static_cast<std::streamsize>(text.size()));
      text.clear();
    }
  }
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::ostream& printLog(LogReader& reader, std::ostream& out, LineEnd lineEnd) {
  const auto count = static_cast<unsigned>(reader.index().size());
  ProgressScope progress("Scanning log");
  for (unsigned i = 0; i < count; ++i) {
    progress.advance();
    printRecord(reader, out, lineEnd, i);
  }
  return out;
}

}  // namespace mura

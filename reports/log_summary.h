#pragma once
// The log summary: a heading and one line per record, seven right-aligned columns:
//   DATE 15 | %FREE 8 (one decimal) | BYTES FREE 12 | DIF 11 | FILES 7 | DIF 6 | CHANGED 7
// The heading's last text is wider than its column (67 characters; record lines are 66). The first
// record's difference columns are blank. The all-zero entries of a head count above the body's
// records give no line. Numbers are exact; a wider number pushes the line right.
// Lines end with the caller's line end (text_lines.h).
#include <cstddef>
#include <ostream>
#include <vector>

#include "reports/log_reader.h"
#include "reports/text_lines.h"

namespace mura {

// Progress "Scanning log", one advance per record line after the first. With selected (one flag per
// index entry), only the records selected give a line; a difference is still from the record before.
std::ostream& writeLogSummary(LogReader& reader, std::ostream& out, LineEnd lineEnd,
                              const std::vector<bool>* selected = nullptr);

namespace logsummary {

// Room for any record line: the widest percentage (39 digits, sign, decimal) and five 64-bit numbers.
inline constexpr std::size_t maxLineSize = 192;

// One record's line without its line end into at (maxLineSize bytes of room); previous is null for
// the first record. Returns the end.
char* writeRecordLine(char* at, const RecordIndexEntry& e, const RecordIndexEntry* previous);

}  // namespace logsummary
}  // namespace mura

#pragma once
// The printout of a change log: per record its long date, then its change and totals lines in the
// log's order, every tag replaced by its label. Lines end with the caller's line end (text_lines.h).
//   change line: the text up to its change tag, a blank, the text after it, a blank, the label
//   totals line: the text after its totals tag, a blank, the label
// Fatal texts: "GoR 002" for a record number at or beyond the count, "GoR 003" when the record's
// stored offset holds no date line (the record index does not match the log).
#include <ostream>

#include "reports/log_reader.h"
#include "reports/text_lines.h"

namespace mura {

void printRecord(LogReader& reader, std::ostream& out, LineEnd lineEnd, unsigned recordNumber);
// Every record in order; progress "Scanning log", one advance per record.
std::ostream& printLog(LogReader& reader, std::ostream& out, LineEnd lineEnd);

}  // namespace mura

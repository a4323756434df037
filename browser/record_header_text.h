#pragma once
// The five header lines of the log detail window:
//
//   DATE: <date>                       RECORD: <n> of <count>
//   =======================================================================   (71 "=")
//   FILES: <files>         PATHS: <dirs>          BYTES FREE: <free> (<pct>%)
//   (empty)
//   CHANGES: <changes>
//
// The labels "RECORD: ", "PATHS: " and "BYTES FREE: " are right-aligned in fields of 31, 16 and 22
// characters. When the values are too long for the header's width, the blanks before the labels
// shrink (to one at the least), so no line wraps and no value is cut.
#include <string>

#include "reports/record_header.h"

namespace mura {

// header may be null (a record that could not be read): its texts are then empty.
std::string recordHeaderText(const RecordHeader* header, unsigned recordNumber, unsigned recordCount,
                             long changes, int width);

}  // namespace mura

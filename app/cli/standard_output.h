#pragma once
// Standard output for mura-cli's reports: the one stream every command writes its report to. The
// text reports are written with LF line ends (reports/text_lines.h), as scripts expect.
#include <ostream>

namespace mura::cli {

// The stream on standard output; flush it (or check it) before the program ends.
std::ostream& reportOutput();
// Flushes the report: 0, or 1 after saying that standard output could not be written whole (a full
// disk, a closed pipe), which is no success.
int finishReport();

}  // namespace mura::cli

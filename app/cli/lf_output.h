#pragma once
// Standard output for mura-cli's reports. The report writers end their lines with CR LF, the form of
// the files the full-screen program makes for its viewer and printer; on standard output a line
// ends with LF alone, as scripts expect. Only a CR directly before an LF is dropped.
#include <ostream>

namespace mura::cli {

// The stream on standard output; flush it (or check it) before the program ends.
std::ostream& reportOutput();
// Flushes the report: 0, or 1 after saying that standard output could not be written whole (a full
// disk, a closed pipe), which is no success.
int finishReport();

}  // namespace mura::cli

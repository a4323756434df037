#pragma once
// The change logs mura-cli reads, and what it says when one cannot be read. Every such error names
// the file and the reason, then the reader's code where it has one:
//   mura-cli: MURAQ.LOG: no such file (QLR log 010)
//   mura-cli: MURAC.PTH: not a path list (QLR path 003)
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "reports/log_reader.h"

namespace mura::cli {

// Installs mura-cli's notices: messages and fatal texts on standard error, a fatal text of the log
// reader, and of an analysis that stopped, in the form above.
void useCliNotices();

// The file and the reason behind an analysis' fatal text for the drive: "MURAC.FIL: damaged (647)";
// the text itself when it names no file of the drive.
std::string analysisProblem(std::string_view text, char letter);

// The file a LOG operand names: the word as it stands, except that a bare name that is not in the
// current folder is taken from the data folder (store::dataDirectory).
std::string logPath(const std::string& operand);
// A reader on the log; when the log cannot be read or its body is damaged (a head count above or
// below its records, a last record cut short), says so and ends with exit status 1.
std::unique_ptr<LogReader> openLog(const std::string& operand);
// The same for a command that reads many logs: read runs on the open log; when the log is refused,
// there or while read runs, the problem is told and the result is false, and the program goes on.
bool withLog(const std::string& path, const std::function<void(LogReader&)>& read);

}  // namespace mura::cli

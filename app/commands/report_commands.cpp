// The report commands: the log summary, the directory summaries and the printouts. Each asks for a
// change log, writes its report into a temporary file or into memory, shows it or hands it to the
// print destination dialog, and deletes what it made.
#include <fstream>
#include <sstream>
#include <string>

#include "app/commands/commands.h"
#include "app/common/prompt_for_file.h"
#include "app/dialogs/print_destination_dialog.h"
#include "reports/log_reader.h"
#include "reports/log_summary.h"
#include "reports/path_summary.h"
#include "reports/print_log.h"
#include "store/files.h"
#include "store/notices.h"
#include "tv/message_box.h"
#include "viewer/text_viewer.h"

namespace mura {

namespace {

constexpr const char* logWildcard = "mura?.log";
constexpr const char* logTitle = "Choose a MURA Log";

std::string fileNameOf(const std::string& path) {
  return path.substr(path.rfind('/') + 1);
}

void fileError() {
  messageBox("File error", mfWarning | mfOKButton);
}

// Writes a report into a temporary file; false (after the message, the file gone) when it could not
// be made or written whole, so that a cut report is never shown as if it were complete.
template <class Write>
bool writeTemporary(const char* name, Write write) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  if (!out) {
    fileError();
    return false;
  }
  write(out);
  out.close();
  if (out.fail()) {
    store::removeFile(name);
    fileError();
    return false;
  }
  return true;
}

void show(const char* name, const std::string& title) {
  viewTextFile(name, title, true);
  // The viewer deletes it; when it could not show it, the file is still ours to remove.
  if (store::fileExists(name)) store::removeFile(name);
}

}  // namespace

void logSummaryCommand() {
  std::string logName;
  if (!promptForFile(logName, logWildcard, logTitle)) return;
  std::string title = fileNameOf(logName);
  LogReader reader(logName);
  if (writeTemporary("logsum.tmp", [&](std::ostream& out) { writeLogSummary(reader, out); }))
    show("logsum.tmp", title);
}

void printLogSummaryCommand() {
  std::string logName;
  if (!promptForFile(logName, logWildcard, logTitle)) return;
  LogReader reader(logName);
  std::stringstream report;
  writeLogSummary(reader, report);
  runPrintDestination(report);
}

void directorySummaryCommand(int mode) {
  std::string logName;
  if (!promptForFile(logName, logWildcard, logTitle)) return;
  std::string title = fileNameOf(logName);
  PathOrder order = mode == 1 ? PathOrder::byBytes : PathOrder::byFiles;
  bool written;
  {
    BusyScope busy("Loading");
    LogReader reader(logName);
    written = writeTemporary("pathsum.tmp", [&](std::ostream& out) { writePathSummary(reader, out, order); });
  }
  if (written) show("pathsum.tmp", title);
}

void printPathSummaryCommand() {
  std::string logName;
  if (!promptForFile(logName, logWildcard, logTitle)) return;
  std::stringstream report;
  {
    BusyScope busy("Loading");
    LogReader reader(logName);
    writePathSummary(reader, report, PathOrder::byFiles);
  }
  runPrintDestination(report);
}

void printLogCommand() {
  std::string logName;
  if (!promptForFile(logName, logWildcard, logTitle)) return;
  LogReader reader(logName);
  // The printout goes through a file, so that a log of any size can be printed.
  if (!writeTemporary("muraprn.tmp", [&](std::ostream& out) { printLog(reader, out); })) return;
  {
    std::ifstream printout("muraprn.tmp", std::ios::binary);
    runPrintDestination(printout);
  }
  store::removeFile("muraprn.tmp");
}

}  // namespace mura

// The report commands: the log summary, the directory summaries, the growth and the printouts. Each asks for a
// change log, writes its report into a temporary file or into memory, shows it or hands it to the
// print destination dialog, and deletes what it made.
#include <fstream>
#include <sstream>
#include <string>

#include "app/commands/commands.h"
#include "app/common/prompt_for_file.h"
#include "app/dialogs/growth_span_dialog.h"
#include "app/dialogs/print_destination_dialog.h"
#include "reports/file_growth.h"
#include "reports/growth.h"
#include "reports/growth_text.h"
#include "reports/log_reader.h"
#include "reports/log_summary.h"
#include "reports/path_summary.h"
#include "reports/print_log.h"
#include "reports/subtree_summary.h"
#include "store/notices.h"
#include "store/temporary_file.h"
#include "tv/controls/message_box.h"
#include "viewer/text_viewer.h"

namespace mura {

namespace {

constexpr const char* logWildcard = "mura?.log";
constexpr const char* logTitle = "Choose a MURA Log";
// The files of each list of the Growth report: the ones a reader looks at, not every file a large
// change touched.
constexpr std::size_t growthFilesShown = 100;

std::string fileNameOf(const std::string& path) {
  return path.substr(path.rfind('/') + 1);
}

void fileError() {
  messageBox("File error", mfWarning | mfOKButton);
}

// Writes a report into a work file of its own; none (after the message, the file gone) when it could
// not be made or written whole, so that a cut report is never shown as if it were complete.
template <class Write>
store::TemporaryFile writeTemporary(const char* pattern, Write write) {
  store::TemporaryFile file = store::TemporaryFile::create(pattern);
  std::ofstream out;
  if (file) out.open(file.path(), std::ios::binary | std::ios::trunc);
  if (!out) {
    fileError();
    return {};
  }
  write(out);
  out.close();
  if (out.fail()) {
    fileError();
    return {};
  }
  return file;
}

void show(const store::TemporaryFile& file, const std::string& title) {
  // The file is the command's to remove, so that no other run's file of the same name is touched.
  viewTextFile(file.path(), title, false);
}

}  // namespace

void logSummaryCommand() {
  std::string logName;
  if (!promptForFile(logName, logWildcard, logTitle)) return;
  std::string title = fileNameOf(logName);
  LogReader reader(logName);
  if (auto file = writeTemporary("logsum.tmp",
                                 [&](std::ostream& out) { writeLogSummary(reader, out, LineEnd::crLf); }))
    show(file, title);
}

void printLogSummaryCommand() {
  std::string logName;
  if (!promptForFile(logName, logWildcard, logTitle)) return;
  LogReader reader(logName);
  std::stringstream report;
  writeLogSummary(reader, report, LineEnd::crLf);
  runPrintDestination(report);
}

void directorySummaryCommand(int mode) {
  std::string logName;
  if (!promptForFile(logName, logWildcard, logTitle)) return;
  std::string title = fileNameOf(logName);
  PathOrder order = mode == 1 ? PathOrder::byBytes : PathOrder::byFiles;
  store::TemporaryFile file;
  {
    BusyScope busy("Loading");
    LogReader reader(logName);
    file = writeTemporary("pathsum.tmp",
                          [&](std::ostream& out) { writePathSummary(reader, out, LineEnd::crLf, order); });
  }
  if (file) show(file, title);
}

void subtreeSummaryCommand() {
  std::string logName;
  if (!promptForFile(logName, logWildcard, logTitle)) return;
  store::TemporaryFile file;
  {
    BusyScope busy("Loading");
    LogReader reader(logName);
    file = writeTemporary("pathsum.tmp", [&](std::ostream& out) {
      writeSubtreeSummary(rankedSubtrees(reader, PathOrder::byBytes), out, LineEnd::crLf);
    });
  }
  if (file) show(file, fileNameOf(logName));
}

void printPathSummaryCommand() {
  std::string logName;
  if (!promptForFile(logName, logWildcard, logTitle)) return;
  std::stringstream report;
  {
    BusyScope busy("Loading");
    LogReader reader(logName);
    writePathSummary(reader, report, LineEnd::crLf, PathOrder::byFiles);
  }
  runPrintDestination(report);
}

void growthCommand() {
  std::string logName;
  if (!promptForFile(logName, logWildcard, logTitle)) return;
  const std::string title = fileNameOf(logName);
  LogReader reader(logName);
  const unsigned baseline = chooseGrowthBaseline(growthBaselines(reader));
  if (baseline == 0) return;
  const GrowthOptions options;
  Growth growth;
  FileGrowth files;
  {
    BusyScope busy("Loading");
    growth = computeGrowth(reader, baseline, options);
    files = computeFileGrowth(reader, baseline, growthFilesShown);
  }
  if (auto file = writeTemporary("growth.tmp", [&](std::ostream& out) {
        writeGrowthText(growth, options, title, out, LineEnd::crLf, reader.aliases());
        if (growth.last > 0) writeFileRankings(files, out, LineEnd::crLf, reader.aliases());
      }))
    show(file, title);
}

void printLogCommand() {
  std::string logName;
  if (!promptForFile(logName, logWildcard, logTitle)) return;
  LogReader reader(logName);
  // The printout goes through a file, so that a log of any size can be printed.
  const auto file =
      writeTemporary("muraprn.tmp", [&](std::ostream& out) { printLog(reader, out, LineEnd::crLf); });
  if (!file) return;
  std::ifstream printout(file.path(), std::ios::binary);
  runPrintDestination(printout);
}

}  // namespace mura

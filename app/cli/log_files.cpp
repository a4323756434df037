#include "app/cli/log_files.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "store/drive_file_set.h"
#include "store/files.h"
#include "store/notices.h"

namespace mura::cli {

namespace {

// The log being opened, and its path list, for the reader's fatal texts.
std::string currentLog, currentPathList;

// While withLog reads a log, its refusal ends that reading instead of the program.
bool refusalEndsReading = false;
struct LogRefused {};

[[noreturn]] void refuse() {
  if (refusalEndsReading) throw LogRefused{};
  std::exit(1);
}

std::string trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\003')) text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

void say(std::string_view text) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
  std::fflush(stderr);
}

void sayAbout(const std::string& file, const std::string& reason, std::string_view code) {
  std::string text = "mura-cli: " + file + ": " + reason;
  if (!code.empty()) text += " (" + trimmed(code) + ")";
  say(text);
}

void sayRepair(const std::string& operand) {
  say("mura-cli: mura-cli repair " + operand +
      " keeps every whole record and copies the rest beside the log");
}

std::string unreadable(const std::string& file, const char* fallback) {
  const std::string problem = store::readProblem(file);
  return problem.empty() ? fallback : problem;
}

// The fatal texts of an analysis, by the file of the drive they are about. A stored drive file or path
// list that is damaged can be forgotten without losing the log.
struct AnalysisFatal {
  std::string_view code;
  int file;  // DriveFileSet index
  std::string_view reason;
  bool forgettable = false;
};
constexpr AnalysisFatal analysisFatals[] = {
    {"Empty log?", DriveFileSet::log, "its head counts no record"},
    {"Invalid log", DriveFileSet::log, "not a change log, or its head is cut short"},
    {"Can't open log", DriveFileSet::log, "cannot be written"},
    {"Log 040", DriveFileSet::log, "cannot be made in the data folder"},
    {"410", DriveFileSet::newDriveFile, "cannot be made"},
    {"425", DriveFileSet::newPathList, "cannot be made"},
    {"438", DriveFileSet::newDriveFile, "could not be written whole (is the disk full?)"},
    {"445", DriveFileSet::newPathList, "could not be written whole (is the disk full?)"},
    {"643", DriveFileSet::driveFile, "cannot be read"},
    {"647", DriveFileSet::driveFile, "damaged", true},
    {"649", DriveFileSet::aliasTable, "damaged or missing", true},
    {"726", DriveFileSet::pathList, "cannot be read"},
    {"728", DriveFileSet::pathList, "not a path list, or its head is cut short", true},
    {"729", DriveFileSet::pathList, "not a path list", true},
    {"745", DriveFileSet::pathList, "damaged", true},
};

const AnalysisFatal* analysisFatal(std::string_view code) {
  for (const AnalysisFatal& f : analysisFatals)
    if (f.code == code) return &f;
  return nullptr;
}

class CliNotices : public Notices {
 public:
  NoticeReply message(std::string_view text, NoticeKind kind, unsigned buttons) override {
    // An analysis that stopped tells its fatal text as an error; the run goes on with the next drive.
    if (kind == NoticeKind::error) {
      const char letter = driveFileSet().driveLetter();
      say("mura-cli: " + analysisProblem(text, letter));
      if (const AnalysisFatal* f = analysisFatal(trimmed(text)); f && f->forgettable)
        say(std::string("mura-cli: run mura-cli forget ") + letter +
            " to keep the log and make the next analysis a first one");
    } else
      say(trimmed(text));
    if (buttons & buttonOk) return NoticeReply::ok;
    if (buttons & buttonYes) return NoticeReply::yes;
    return NoticeReply::cancel;
  }
  [[noreturn]] void fatal(std::string_view text) override {
    const std::string code = trimmed(text);
    if (currentLog.empty()) {
      say(code);
    } else if (code == "QLR ctr 010") {
      sayAbout(currentLog, "the name has no extension", text);
    } else if (code == "QLR 001") {
      sayAbout(currentPathList, unreadable(currentPathList, "cannot be opened"), text);
    } else if (code == "QLR path 002" || code == "QLR path 003") {
      sayAbout(currentPathList, "not a path list, or its head is cut short", text);
    } else if (code == "QLR log 010") {
      sayAbout(currentLog, unreadable(currentLog, "cannot be opened"), text);
    } else if (code == "QLR log 030") {
      sayAbout(currentLog, "not a change log, or its head is cut short", text);
    } else if (code == "lr 010") {
      sayAbout(currentLog, "not enough memory for its record index", text);
    } else if (code.starts_with("Corrupt log!")) {
      sayAbout(currentLog, "it holds more records than its head counts; the count is repaired, run again",
               "");
    } else {
      sayAbout(currentLog, code, "");
    }
    refuse();
  }
  void outOfMemory() override { say("Very low memory"); }
};

}  // namespace

std::string analysisProblem(std::string_view text, char letter) {
  const std::string code = trimmed(text);
  const AnalysisFatal* f = analysisFatal(code);
  // The commit's texts give the system's reason for the files it could not put in place, in the
  // data folder, but no name.
  if (!f && (code.starts_with("Analysis not") || code.starts_with("Last analysis not")))
    return store::dataDirectory() + ": " + code;
  if (!f) return code;
  // A file that is there but cannot be read at all (a folder of that name) says so, not what its
  // bytes would have meant.
  const std::string name = driveFileSet().nameFor(f->file, letter);
  const std::string problem = store::fileExists(name) ? store::readProblem(name) : std::string();
  return name + ": " + (problem.empty() ? std::string(f->reason) : problem) + " (" + code + ")";
}

void useCliNotices() {
  static CliNotices cliNotices;
  setNotices(&cliNotices);
}

std::string logPath(const std::string& operand) {
  if (operand.find('/') != std::string::npos || store::fileExists(operand)) return operand;
  const std::string inData = store::dataDirectory() + "/" + operand;
  return store::fileExists(inData) ? inData : operand;
}

std::unique_ptr<LogReader> openLog(const std::string& operand) {
  const std::string path = logPath(operand);
  currentLog = path;
  currentPathList = fileBesideLog(path, "PTH");
  // The reader opens the path list first; a log that is not there is the more useful news.
  const std::string problem = store::readProblem(path);
  if (!problem.empty()) {
    sayAbout(path, problem, "QLR log 010");
    refuse();
  }
  auto reader = std::make_unique<LogReader>(path);
  // The reports read past a damaged body, which a script must hear of all the same (a head count
  // below the records already ends in the reader's own fatal text, here when the index is built).
  const unsigned held = reader->recordsHeld();
  if (const auto counted = reader->index().size(); held < counted) {
    sayAbout(
        path,
        "its head counts " + std::to_string(counted) + " records, its body holds " + std::to_string(held),
        "GoR 003");
    sayRepair(operand);
    refuse();
  }
  if (reader->lastRecordCut()) {
    sayAbout(path, "its last record is cut short", "");
    sayRepair(operand);
    refuse();
  }
  // No report shows a record whose numbers did not read, as if they were true.
  if (const auto damaged = reader->firstDamagedRecord()) {
    sayAbout(path, "record " + std::to_string(*damaged + 1) + " is damaged: a number of it does not read",
             "");
    sayRepair(operand);
    refuse();
  }
  return reader;
}

bool withLog(const std::string& path, const std::function<void(LogReader&)>& read) {
  refusalEndsReading = true;
  bool done = true;
  try {
    auto reader = openLog(path);
    read(*reader);
  } catch (const LogRefused&) {
    done = false;
  }
  refusalEndsReading = false;
  return done;
}

}  // namespace mura::cli

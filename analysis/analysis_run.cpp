#include "analysis/analysis_run.h"

#include <cctype>

#include "analysis/comparison.h"
#include "analysis/drive_files.h"
#include "analysis/drive_totals.h"
#include "analysis/first_analysis_walk.h"
#include "analysis/stored_tree_seal.h"
#include "store/clock.h"
#include "store/directory_search.h"
#include "store/drive_commit.h"
#include "store/drive_file_set.h"
#include "store/drive_lock.h"
#include "store/drive_root_file.h"
#include "store/drives.h"
#include "store/files.h"
#include "store/log_check.h"
#include "store/notices.h"
#include "store/run_outcome_file.h"

namespace mura {

namespace {

unsigned readAheadThreads = ReadAheadPool::defaultThreads();

// While one drive runs with fatalEndsDrive, a fatal error unwinds to analyzeDrive instead of ending
// the program; the exception is thrown and caught within analyzeDrive.
struct DriveStopped {
  std::string text;
};

class DriveStopNotices : public Notices {
 public:
  explicit DriveStopNotices(Notices& outer) : outer_(outer) { setNotices(this); }
  ~DriveStopNotices() override { setNotices(&outer_); }
  DriveStopNotices(const DriveStopNotices&) = delete;
  DriveStopNotices& operator=(const DriveStopNotices&) = delete;

  NoticeReply message(std::string_view text, NoticeKind kind, unsigned buttons) override {
    return outer_.message(text, kind, buttons);
  }
  [[noreturn]] void fatal(std::string_view text) override { throw DriveStopped{std::string(text)}; }
  void outOfMemory() override { outer_.outOfMemory(); }
  void progressBegin(std::string_view title) override { outer_.progressBegin(title); }
  void progressAdvance() override { outer_.progressAdvance(); }
  void progressEnd() override { outer_.progressEnd(); }
  void busyBegin(std::string_view text, bool corner) override { outer_.busyBegin(text, corner); }
  void busyEnd() override { outer_.busyEnd(); }

 private:
  Notices& outer_;
};

// A fatal error before the drive's run began: the end of the program, or of this drive only.
DriveOutcome stopped(DriveOutcome outcome, const AnalyzeOptions& options, const std::string& text) {
  if (!options.fatalEndsDrive) fatalError(text);
  outcome.result = DriveOutcome::Result::fatal;
  outcome.message = text;
  notices().message(text, NoticeKind::error, buttonOk);
  return outcome;
}

// The drive's change log or stored tree must not be used: the drive stops before anything is written,
// and the user is told the way on. The other drives go on, in the full-screen program too. A long text
// is shown whole in a larger box, uncentred.
DriveOutcome driveRefused(DriveOutcome outcome, const std::string& text, bool centred) {
  outcome.result = DriveOutcome::Result::fatal;
  outcome.message = text;
  notices().message(centred ? "\003" + text : text, NoticeKind::error, buttonOk);
  return outcome;
}

DriveOutcome skipped(DriveOutcome outcome, DriveOutcome::Result result, const std::string& text) {
  outcome.result = result;
  outcome.message = text;
  notices().message("\003" + text, NoticeKind::warning, buttonOk);
  return outcome;
}

std::string rootProblem(const std::string& drive, const std::string& root, store::RootState state) {
  std::string text = "Drive " + drive + " is not present, skipped: " + root;
  switch (state) {
    case store::RootState::missing:
      return text + " does not exist";
    case store::RootState::notDirectory:
      return text + " is not a directory";
    case store::RootState::unsearchable:
      return text + " cannot be read";
    case store::RootState::notMounted:
      return text + " is not mounted";
    case store::RootState::present:
      break;
  }
  return text;
}

// The tree the drive's stored data comes from: a drive with a stored history is analyzed only from
// it. A drive without history, or one whose log is older than the root file, takes the present root.
// A root that was the top of a mounted file system and is not now is that file system unmounted: the
// drive is not present. Returns the refusal text and sets its result, or "" when the run may go on
// (with the root file due when it is missing or says another root).
std::string checkSameTree(const store::DriveFiles& files, const store::StoredRoot& stored, const std::string& drive,
                          const std::string& root, bool rootIsTop, bool& writeRootFile, DriveOutcome::Result& result) {
  const std::string& rootFile = files.sideFiles[store::DriveFiles::rootSide].final;
  const bool history = store::fileExists(files.log) || store::fileExists(files.driveFile);
  writeRootFile = stored.state != store::StoredRoot::State::read || stored.root != root ||
                  stored.fileSystemTop != rootIsTop;
  result = DriveOutcome::Result::otherTree;
  if (!history || stored.state == store::StoredRoot::State::none) return {};
  if (stored.root == root) {
    if (!stored.fileSystemTop || rootIsTop) return {};
    result = DriveOutcome::Result::notPresent;
    return rootProblem(drive, root, store::RootState::notMounted);
  }
  if (stored.state == store::StoredRoot::State::damaged)
    return "The root file " + rootFile + " of drive " + drive +
           " is damaged. To go on with this tree: mura-cli move " + drive.substr(0, 1);
  return "Drive " + drive + " is now " + root + ", but its log was made from " + stored.root +
         ". Erase Log to start a new history, or move the drive to the new tree: mura-cli move " +
         drive.substr(0, 1);
}

void runDrive(DriveAnalysis& analysis, bool writeRootFile, bool rootIsTop) {
  analysis.progress = std::make_unique<ProgressScope>(analysis.root + " Paths");
  analysis.readAhead = std::make_unique<ReadAheadPool>(readAheadThreads);
  openDriveFiles(analysis);
  if (writeRootFile) {
    const auto& side = analysis.files.sideFiles[store::DriveFiles::rootSide];
    if (!store::writeStoredRoot(side.work, analysis.hostRoot, rootIsTop)) fatalError(" 410 ");
  }
  writeRecordHead(analysis);
  bool compared = false;
  if (store::fileExists(analysis.files.driveFile) && store::fileExists(analysis.files.pathList)) {
    analysis.growth.start();
    readStoredAliases(analysis);
    compared = compareStoredTree(analysis);
    if (compared) addNewDirectories(analysis);
  }
  if (!compared) {
    analysis.growth.stop();
    walkFirstAnalysis(analysis, analysis.root, analysis.hostRoot);
  }
  writeTotals(analysis);
  closeDriveFiles(analysis);
}

// For monitoring: a failure to keep it is told, and changes nothing of the run.
void keepOutcome(const DriveOutcome& o, const std::string& dataFolder) {
  const std::string file = driveFilesOf(o.letter, dataFolder).runOutcome;
  const store::RunOutcome kept{outcomeWord(o), reasonCode(o), o.started, o.milliseconds, o.message};
  if (!store::writeRunOutcome(file, kept))
    notices().message("\003Cannot write " + file + ", the outcome of the run", NoticeKind::warning, buttonOk);
}

std::vector<DriveOutcome> analyzeLetters(std::string_view letters, const std::string& dataFolder,
                                         const AnalyzeOptions& options) {
  std::vector<DriveOutcome> outcomes;
  for (char c : letters) {
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (letter < 'C' || letter > 'Z') continue;
    DriveAnalysis analysis;
    const std::int64_t started = store::nowSeconds();
    const std::int64_t start = store::steadyMilliseconds();
    DriveOutcome outcome = analyzeDrive(analysis, std::string{letter, ':'}, dataFolder, options);
    outcome.started = started;
    outcome.milliseconds = store::steadyMilliseconds() - start;
    if (!outcome.hostRoot.empty()) keepOutcome(outcome, dataFolder);
    outcomes.push_back(std::move(outcome));
  }
  return outcomes;
}

}  // namespace

const char* outcomeWord(const DriveOutcome& o) {
  switch (o.result) {
    case DriveOutcome::Result::analyzed:
      return "analyzed";
    case DriveOutcome::Result::fatal:
      return "failed";
    default:
      return "skipped";
  }
}

const char* reasonCode(const DriveOutcome& o) {
  switch (o.result) {
    case DriveOutcome::Result::analyzed:
      return "none";
    case DriveOutcome::Result::notPresent:
      return "not_present";
    case DriveOutcome::Result::otherTree:
      return "other_tree";
    case DriveOutcome::Result::locked:
      return "locked";
    case DriveOutcome::Result::fatal:
      return "error";
  }
  return "error";
}

int exitStatusOf(const std::vector<DriveOutcome>& outcomes) {
  int status = 0;
  for (const auto& o : outcomes) {
    if (o.result == DriveOutcome::Result::fatal) return 1;
    if (o.result != DriveOutcome::Result::analyzed) status = 3;
  }
  return status;
}

bool loggedChanges(const std::vector<DriveOutcome>& outcomes) {
  for (const auto& o : outcomes)
    if (o.result == DriveOutcome::Result::analyzed && o.newFiles + o.absentFiles + o.redated + o.resized > 0)
      return true;
  return false;
}

std::optional<std::vector<DriveOutcome>> analyzeDrives(std::string_view letters, const AnalyzeOptions& options) {
  std::string folder = store::dataDirectory();
  if (folder.empty() || !store::changeDirectory(folder)) return std::nullopt;
  return analyzeLetters(letters, {}, options);
}

std::optional<std::vector<DriveOutcome>> analyzeDrives(std::string_view letters, const std::string& dataFolder,
                                                       const AnalyzeOptions& options) {
  if (!store::fileExists(dataFolder)) return std::nullopt;
  return analyzeLetters(letters, dataFolder, options);
}

DriveOutcome analyzeDrive(DriveAnalysis& analysis, const std::string& drive, const std::string& dataFolder,
                          const AnalyzeOptions& options) {
  DriveOutcome outcome;
  outcome.letter = static_cast<char>(std::toupper(static_cast<unsigned char>(drive[0])));
  const std::string letterColon{outcome.letter, ':'};
  auto mapped = store::mappedRoot(outcome.letter);
  if (!mapped) {
    outcome.result = DriveOutcome::Result::notPresent;
    return outcome;  // not a drive: passed over in silence, as the letters of a missing drive are
  }
  outcome.hostRoot = *mapped;
  // Nothing of the drive is touched, not even its lock, when its tree is not there.
  if (auto state = store::rootStateOf(outcome.letter); state != store::RootState::present)
    return skipped(outcome, DriveOutcome::Result::notPresent, rootProblem(letterColon, *mapped, state));

  driveFileSet().setDriveLetter(outcome.letter);
  const store::DriveFiles files = driveFilesOf(outcome.letter, dataFolder);
  // Held until the commit is done; a fatal error that ends the process drops it.
  store::DriveLock lock = store::DriveLock::take(files.lock, store::lockPatience);
  switch (lock.state()) {
    case store::DriveLock::State::held:
      break;
    case store::DriveLock::State::busy:
      return skipped(outcome, DriveOutcome::Result::locked,
                     "Drive " + letterColon + " is being analyzed by another run");
    case store::DriveLock::State::none:
    case store::DriveLock::State::unavailable:
      // The folder takes no lock file, so it would take no work file either.
      return stopped(outcome, options, store::fileExists(files.log) ? "Can't open log" : " Log 040");
  }
  // A run that was killed after its commit mark is finished before this one reads anything; the work
  // files of one that stopped before it are removed. While a commit cannot be finished (a full disk)
  // its work files are kept for the next try and this run stops.
  if (!store::settleInterruptedAnalysis(files, lock))
    return stopped(outcome, options, "Last analysis not finished: " + store::lastCommitFailure());
  bool writeRootFile = false;
  const bool rootIsTop = store::isFileSystemTop(*mapped);
  const store::StoredRoot storedRoot =
      store::readStoredRoot(files.sideFiles[store::DriveFiles::rootSide].final);
  DriveOutcome::Result refused{};
  if (std::string refusal =
          checkSameTree(files, storedRoot, letterColon, *mapped, rootIsTop, writeRootFile, refused);
      !refusal.empty())
    return skipped(outcome, refused, refusal);
  if (std::string damage = store::logDamage(files.log, files.wideIndex); !damage.empty())
    return driveRefused(outcome,
                        "The change log " + files.log + " of drive " + letterColon + " is damaged: " + damage +
                            ". Nothing was analyzed. To keep every whole record and go on: mura-cli repair " +
                            files.log,
                        true);
  // The stored tree is bound to the root as the root file records it: now (or, without one, as it is
  // about to), and after the commit.
  const store::StoredRoot presentRoot{store::StoredRoot::State::read, *mapped, rootIsTop};
  const bool recorded = storedRoot.state == store::StoredRoot::State::read;
  if (std::string problem = checkStoredTree(
          files, letterColon, store::rootIdentity(recorded ? storedRoot : presentRoot), analysis.seal);
      !problem.empty())
    return driveRefused(outcome, problem, false);
  analysis.rootIdentity = store::rootIdentity(writeRootFile ? presentRoot : storedRoot);

  analysis.recordCount = 0;
  analysis.errorFlag = false;
  analysis.directoryCount = analysis.fileCount = analysis.pathsSkipped = 0;
  analysis.changes = {};
  analysis.root = letterColon + '\\';
  analysis.hostRoot = *mapped;
  analysis.rootDevice = store::deviceOf(*mapped);
  analysis.files = files;
  if (!options.fatalEndsDrive) {
    runDrive(analysis, writeRootFile, rootIsTop);
  } else {
    DriveStopNotices stopOnFatal(notices());
    try {
      runDrive(analysis, writeRootFile, rootIsTop);
    } catch (const DriveStopped& stop) {
      analysis.readAhead.reset();
      analysis.progress.reset();
      analysis.record.close();
      analysis.newDriveFile.close();
      analysis.newPathList.close();
      store::settleInterruptedAnalysis(files, lock);
      outcome.result = DriveOutcome::Result::fatal;
      outcome.message = stop.text;
      notices().message(stop.text, NoticeKind::error, buttonOk);
      return outcome;
    }
  }
  analysis.readAhead.reset();
  analysis.progress.reset();
  outcome.newFiles = analysis.changes.newFiles;
  outcome.absentFiles = analysis.changes.absentFiles;
  outcome.redated = analysis.changes.redated;
  outcome.resized = analysis.changes.resized;
  outcome.files = analysis.fileCount;
  outcome.directories = analysis.directoryCount;
  outcome.pathsSkipped = analysis.pathsSkipped;
  return outcome;
}

void setReadAheadThreads(unsigned threads) {
  readAheadThreads = threads;
}

}  // namespace mura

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
#include "store/exclude_files.h"
#include "store/files.h"
#include "store/log_check.h"
#include "store/notices.h"
#include "store/run_outcome_file.h"
#include "store/time_zone.h"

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

// Whether this run may go on with the drive's stored data, and the root file it leaves.
struct TreeCheck {
  std::string refusal;  // "" when the run may go on
  DriveOutcome::Result result = DriveOutcome::Result::otherTree;
  store::StoredRoot next;  // written with the commit when it differs from the stored one
  bool writeRootFile = false;
};

std::string moveAdvice(const std::string& drive, const char* what) {
  return std::string("Erase Log to start a new history, or move the drive to the new ") + what +
         ": mura-cli move " + drive.substr(0, 1);
}

// The tree the drive's stored data comes from: a drive with a stored history is analyzed only from
// it. A drive without history, or one whose log is older than the root file, takes the present root.
// A root that was the top of a mounted file system and is not now is that file system unmounted: the
// drive is not present; one that holds a file system known to be another is another disk there. The
// drive keeps the zone its time stamps were packed in, and its file system's identity where today's
// cannot be read; what it lacks it takes from this run.
TreeCheck checkSameTree(const store::DriveFiles& files, const store::StoredRoot& stored, const std::string& drive,
                        const std::string& root, bool rootIsTop) {
  const std::string& rootFile = files.sideFiles[store::DriveFiles::rootSide].final;
  const bool history = store::fileExists(files.log) || store::fileExists(files.driveFile);
  const bool goesOn = history && stored.state == store::StoredRoot::State::read && stored.root == root;
  TreeCheck check;
  check.next.state = store::StoredRoot::State::read;
  check.next.root = root;
  check.next.fileSystemTop = rootIsTop;
  check.next.zone = goesOn && !stored.zone.empty() ? stored.zone : store::currentZone();
  store::FileSystemIdentity now;
  if (rootIsTop) {
    now = store::fileSystemIdentity(root);
    check.next.fileSystem = now;
    if (goesOn && stored.fileSystemTop) {
      if (now.uuid.empty()) check.next.fileSystem.uuid = stored.fileSystem.uuid;
      if (now.fsid.empty()) check.next.fileSystem.fsid = stored.fileSystem.fsid;
    }
  }
  check.writeRootFile = stored.state != store::StoredRoot::State::read || stored.root != root ||
                        stored.fileSystemTop != rootIsTop || stored.zone != check.next.zone ||
                        (rootIsTop && stored.fileSystem != check.next.fileSystem);
  if (!history || stored.state == store::StoredRoot::State::none) return check;
  if (goesOn) {
    if (stored.fileSystemTop && !rootIsTop) {
      check.result = DriveOutcome::Result::notPresent;
      check.refusal = rootProblem(drive, root, store::RootState::notMounted);
    } else if (stored.fileSystemTop && store::otherFileSystem(stored.fileSystem, now)) {
      const bool byUuid = !stored.fileSystem.uuid.empty() && !now.uuid.empty();
      check.result = DriveOutcome::Result::otherFileSystem;
      check.refusal = "Drive " + drive + " " + root + " now holds the file system " +
                      (byUuid ? "UUID=" + now.uuid : "FSID=" + now.fsid) + ", but its log was made from " +
                      (byUuid ? "UUID=" + stored.fileSystem.uuid : "FSID=" + stored.fileSystem.fsid) + ". " +
                      moveAdvice(drive, "file system");
    } else if (!stored.zone.empty() && !store::zoneKnown(stored.zone)) {
      check.result = DriveOutcome::Result::unknownZone;
      check.refusal = "Drive " + drive + " keeps its time stamps in the time zone " + stored.zone +
                      ", which this machine does not know (install its time zone data): skipped, since "
                      "every file would seem re-dated";
    }
    return check;
  }
  if (stored.state == store::StoredRoot::State::damaged)
    check.refusal = "The root file " + rootFile + " of drive " + drive +
                    " is damaged. To go on with this tree: mura-cli move " + drive.substr(0, 1);
  else
    check.refusal = "Drive " + drive + " is now " + root + ", but its log was made from " + stored.root +
                    ". " + moveAdvice(drive, "tree");
  return check;
}

void runDrive(DriveAnalysis& analysis, const TreeCheck& tree) {
  analysis.progress = std::make_unique<ProgressScope>(analysis.root + " Paths");
  analysis.readAhead = std::make_unique<ReadAheadPool>(readAheadThreads, &analysis.excludes.rules, analysis.hostRoot);
  openDriveFiles(analysis);
  if (tree.writeRootFile) {
    const auto& side = analysis.files.sideFiles[store::DriveFiles::rootSide];
    if (!store::writeStoredRoot(side.work, tree.next)) fatalError(" 410 ");
  }
  // The rules this analysis uses, for the next one to tell what they take in or leave out.
  const auto& kept = analysis.files.sideFiles[store::DriveFiles::excludeSide];
  if (!store::writeKeptExcludes(kept.work, analysis.excludes.hostText, analysis.excludes.driveText))
    fatalError(" 410 ");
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
    case DriveOutcome::Result::otherFileSystem:
      return "other_file_system";
    case DriveOutcome::Result::unknownZone:
      return "unknown_zone";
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
  const store::StoredRoot storedRoot =
      store::readStoredRoot(files.sideFiles[store::DriveFiles::rootSide].final);
  const TreeCheck tree =
      checkSameTree(files, storedRoot, letterColon, *mapped, store::isFileSystemTop(*mapped));
  if (!tree.refusal.empty()) return skipped(outcome, tree.result, tree.refusal);
  if (std::string damage = store::logDamage(files.log, files.wideIndex); !damage.empty())
    return driveRefused(outcome,
                        "The change log " + files.log + " of drive " + letterColon + " is damaged: " + damage +
                            ". Nothing was analyzed. To keep every whole record and go on: mura-cli repair " +
                            files.log,
                        true);
  // The stored tree is bound to the root as the root file records it: now (or, without one, as it is
  // about to), and after the commit.
  const bool recorded = storedRoot.state == store::StoredRoot::State::read;
  if (std::string problem = checkStoredTree(
          files, letterColon, store::rootIdentity(recorded ? storedRoot : tree.next), analysis.seal);
      !problem.empty())
    return driveRefused(outcome, problem, false);
  analysis.rootIdentity = store::rootIdentity(tree.writeRootFile ? tree.next : storedRoot);
  // Rules that cannot be read, or that leave out the whole drive, stop it before anything is written.
  analysis.excludes = loadDriveExcludes(files, outcome.letter, *mapped);
  if (!analysis.excludes.problem.empty()) return driveRefused(outcome, analysis.excludes.problem, true);

  analysis.recordCount = 0;
  analysis.errorFlag = false;
  analysis.directoryCount = analysis.fileCount = analysis.pathsSkipped = analysis.filesSkipped = 0;
  analysis.changes = {};
  analysis.root = letterColon + '\\';
  analysis.hostRoot = *mapped;
  analysis.rootDevice = store::deviceOf(*mapped);
  analysis.files = files;
  // The drive's time stamps are packed in its own zone, whatever this run's TZ; the read-ahead workers
  // that pack them start and end inside this scope.
  store::ZoneScope zone(tree.next.zone);
  if (!options.fatalEndsDrive) {
    runDrive(analysis, tree);
  } else {
    DriveStopNotices stopOnFatal(notices());
    try {
      runDrive(analysis, tree);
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
  outcome.filesSkipped = analysis.filesSkipped;
  return outcome;
}

void setReadAheadThreads(unsigned threads) {
  readAheadThreads = threads;
}

}  // namespace mura

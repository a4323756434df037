#include "analysis/analysis_run.h"

#include <cctype>

#include "analysis/comparison.h"
#include "analysis/drive_files.h"
#include "analysis/drive_totals.h"
#include "analysis/first_analysis_walk.h"
#include "store/drive_commit.h"
#include "store/drive_file_set.h"
#include "store/drive_lock.h"
#include "store/drives.h"
#include "store/files.h"
#include "store/notices.h"

namespace mura {

namespace {

unsigned readAheadThreads = ReadAheadPool::defaultThreads();

std::string inFolder(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + '/' + name;
}

int analyzeLetters(std::string_view letters, const std::string& dataFolder) {
  const int remembered = store::currentDrive();
  int result = 1;
  for (char c : letters) {
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (letter < 'C' || letter > 'Z') continue;
    store::setCurrentDrive(letter - 'A');
    if (store::currentDrive() != letter - 'A') continue;
    driveFileSet().setDriveLetter(letter);
    store::setCurrentDrive(remembered);
    DriveAnalysis analysis;
    if (!analyzeDrive(analysis, std::string{letter, ':'}, dataFolder)) result = 2;
  }
  return result;
}

}  // namespace

int analyzeDrives(std::string_view letters) {
  std::string folder = store::programDirectory();
  if (folder.empty() || !store::changeDirectory(folder)) return 0;
  return analyzeLetters(letters, {});
}

int analyzeDrives(std::string_view letters, const std::string& dataFolder) {
  if (!store::fileExists(dataFolder)) return 0;
  return analyzeLetters(letters, dataFolder);
}

bool analyzeDrive(DriveAnalysis& analysis, const std::string& drive, const std::string& dataFolder) {
  const DriveFileSet& set = driveFileSet();
  const store::DriveFiles files = store::driveFilesBeside(inFolder(dataFolder, set[DriveFileSet::log]));
  // Held until the commit is done; a fatal error ends the process, which drops it.
  store::DriveLock lock = store::DriveLock::tryTake(files.lock);
  switch (lock.state()) {
    case store::DriveLock::State::held:
      break;
    case store::DriveLock::State::busy:
      notices().message("\003Drive " + drive.substr(0, 2) + " is being analyzed by another run",
                        NoticeKind::warning, buttonOk);
      return false;
    case store::DriveLock::State::none:
    case store::DriveLock::State::unavailable:
      // The folder takes no lock file, so it would take no work file either.
      fatalError(store::fileExists(files.log) ? "Can't open log" : " Log 040");
  }
  analysis.recordCount = 0;
  analysis.errorFlag = false;
  analysis.directoryCount = analysis.fileCount = analysis.pathsSkipped = 0;
  analysis.root = drive.substr(0, 2) + '\\';
  analysis.hostRoot = store::driveRoot(drive[0]).value_or("/");
  analysis.files = files;
  analysis.progress = std::make_unique<ProgressScope>(analysis.root + " Paths");
  analysis.readAhead = std::make_unique<ReadAheadPool>(readAheadThreads);

  // A run that was killed after its commit mark is finished before this one reads anything.
  store::recoverInterruptedAnalysis(analysis.files, lock);
  openDriveFiles(analysis);
  writeRecordHead(analysis);
  bool compared = false;
  if (store::fileExists(analysis.files.driveFile) && store::fileExists(analysis.files.pathList)) {
    compared = compareStoredTree(analysis);
    if (compared) addNewDirectories(analysis);
  }
  if (!compared) walkFirstAnalysis(analysis, analysis.root, analysis.hostRoot);
  writeTotals(analysis);
  closeDriveFiles(analysis);
  analysis.readAhead.reset();
  analysis.progress.reset();
  return true;
}

void setReadAheadThreads(unsigned threads) {
  readAheadThreads = threads;
}

}  // namespace mura

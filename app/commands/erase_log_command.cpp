// Erase Log: deletes one drive's analyses, so that its next analysis starts afresh.
#include <string>

#include "app/commands/commands.h"
#include "store/drive_commit.h"
#include "store/drive_file_set.h"
#include "store/drive_lock.h"
#include "store/files.h"
#include "tv/controls/message_box.h"
#include "tv/platform/commands.h"

namespace mura {

void eraseLogCommand() {
  std::string drive = chooseDrive();
  if (drive.empty()) return;
  std::string question = "\003OK to delete analyses of drive " + drive + " ?";
  if (messageBox(question, mfConfirmation | mfOKButton | mfCancelButton) != cmOK) return;
  char letter = drive[0];
  const DriveFileSet& names = driveFileSet();
  std::string log = names.nameFor(DriveFileSet::log, letter);
  const store::DriveFiles files = store::driveFilesBeside(log);
  // Held while deleting, so that a running analysis cannot commit into the erased files.
  store::DriveLock lock = store::DriveLock::tryTake(files.lock);
  if (!lock.held()) {
    // Without the lock a run may be analyzing the drive unseen: nothing is deleted then.
    messageBox(lock.state() == store::DriveLock::State::busy
                   ? "\003Drive " + drive.substr(0, 2) + " is being analyzed by another run"
                   : "\003Can't lock the files of drive " + drive.substr(0, 2),
               mfWarning | mfOKButton);
    return;
  }
  // An interrupted analysis is settled first, so that nothing it left can bring the erased files back;
  // one whose commit cannot be finished now (a full disk) is erased with the rest.
  if (store::recoverInterruptedAnalysis(files, lock) == store::CommitResult::pending)
    store::removeFile(files.commitMark);
  // Absent files are no error: a drive without data gives the question and nothing else.
  store::removeFile(log);
  store::removeFile(names.nameFor(DriveFileSet::pathList, letter));
  store::removeFile(names.nameFor(DriveFileSet::driveFile, letter));
  store::removeFile(recordIndexNameFor(letter));
  store::removeFile(wideRecordIndexNameFor(letter));
  // Their blocks name records of the erased log only.
  store::removeFile(files.sideFiles[store::DriveFiles::growthSide].final);
  store::removeFile(files.sideFiles[store::DriveFiles::aliasSide].final);
  store::removeFile(files.sideFiles[store::DriveFiles::sizeSide].final);
  // The seal of the erased drive file and path list.
  store::removeFile(files.sideFiles[store::DriveFiles::sealSide].final);
}

}  // namespace mura

// Erase Log: deletes one drive's analyses, so that its next analysis starts afresh.
#include <string>

#include "app/commands/commands.h"
#include "store/drive_commit.h"
#include "store/drive_file_set.h"
#include "store/files.h"
#include "tv/commands.h"
#include "tv/message_box.h"

namespace mura {

void eraseLogCommand() {
  std::string drive = chooseDrive();
  if (drive.empty()) return;
  std::string question = "\003OK to delete analyses of drive " + drive + " ?";
  if (messageBox(question, mfConfirmation | mfOKButton | mfCancelButton) != cmOK) return;
  char letter = drive[0];
  const DriveFileSet& names = driveFileSet();
  std::string log = names.nameFor(DriveFileSet::log, letter);
  // An interrupted analysis is settled first, so that nothing it left can bring the erased files back.
  store::recoverInterruptedAnalysis(log);
  // Absent files are no error: a drive without data gives the question and nothing else.
  store::removeFile(log);
  store::removeFile(names.nameFor(DriveFileSet::pathList, letter));
  store::removeFile(names.nameFor(DriveFileSet::driveFile, letter));
  store::removeFile(recordIndexNameFor(letter));
}

}  // namespace mura

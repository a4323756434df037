// Forget Tree: for a drive whose stored drive file or path list is damaged while its log is sound.
// The stored tree goes; the log stays, and the next analysis appends a first analysis to it.
#include <string>

#include "analysis/drive_maintenance.h"
#include "app/commands/commands.h"
#include "tv/controls/message_box.h"
#include "tv/platform/commands.h"

namespace mura {

void forgetTreeCommand() {
  std::string drive = chooseDrive();
  if (drive.empty()) return;
  std::string question = "\003OK to forget the stored tree of drive " + drive.substr(0, 2) + " ? Its log is kept.";
  if (messageBox(question, mfConfirmation | mfOKButton | mfCancelButton) != cmOK) return;
  MaintenanceResult result = forgetStoredTree(drive[0]);
  if (result != MaintenanceResult::done) messageBox("\003" + maintenanceText(result, drive[0]), mfWarning | mfOKButton);
}

}  // namespace mura

#include "app/common/prompt_for_file.h"

#include "app/app_commands.h"
#include "store/files.h"
#include "tv/app/program.h"
#include "tv/controls/file_dialog.h"
#include "tv/controls/message_box.h"

namespace mura {

bool promptForFile(std::string& name, const char* wildcard, const char* title) {
  auto* dialog = new TFileDialog(wildcard, title, "~N~ame", fdOpenButton, fileHistoryId);
  dialog->helpCtx = hcFilePrompt;
  if (TProgram::application->validView(dialog) == nullptr) return false;
  const ushort result = TProgram::deskTop->execView(dialog);
  if (result == cmCancel) {
    TObject::destroy(dialog);
    return false;
  }
  // The whole path, however long: Linux paths do not fit the 80 characters of the old prompt.
  name = dialog->fileName();
  TObject::destroy(dialog);
  if (store::fileExists(name)) return true;
  messageBox("Can't open the file", mfError | mfCancelButton);
  return false;
}

}  // namespace mura

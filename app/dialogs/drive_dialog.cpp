/*
 * Lets the user pick one of the present drives and hands it back as a string such as "D:".
 * chooseDrive skips the dialog when there is no drive or just one; otherwise it runs TDriveDialog
 * modally and reads the focused row through getData. That read has to come before the dialog is
 * destroyed, since shutDown gives up the list.
 */
#include "app/dialogs/drive_dialog.h"

#include "app/commands/commands.h"
#include "store/drives.h"
#include "tv/app/program.h"
#include "tv/controls/button.h"
#include "tv/controls/list_box.h"
#include "tv/controls/scroll_bar.h"
#include "tv/data/collections.h"
#include "tv/platform/commands.h"

TDriveDialog::TDriveDialog(const std::string& drives) : TDialog(TRect(12, 5, 41, 15), "Drive") {
  helpCtx = hcDriveDialog;
  auto* bar = new TScrollBar(TRect(9, 3, 10, 8));
  insert(bar);
  list_ = new TListBox(TRect(5, 3, 9, 8), 1, bar);
  auto* items = new TStringCollection(3, 3);
  for (char letter : drives) {
    const char drive[3] = {letter, ':', '\0'};
    items->insert(newStr(drive));
  }
  list_->newList(items);
  insert(list_);
  insert(new TButton(TRect(15, 3, 25, 5), "O~K~", cmOK, bfDefault));
  insert(new TButton(TRect(15, 6, 25, 8), "Cancel", cmCancel, bfNormal));
  list_->select();
}

void TDriveDialog::shutDown() {
  // The list box leaves its items to us; giving it none releases them.
  if (list_ != nullptr) list_->newList(nullptr);
  list_ = nullptr;
  TDialog::shutDown();
}

ushort TDriveDialog::dataSize() {
  // Two characters and a NUL: what getData writes at most and what chooseDrive reserves.
  return 3;
}

void TDriveDialog::getData(void* rec) {
  char* out = static_cast<char*>(rec);
  out[0] = '\0';
  if (list_ == nullptr || list_->range <= 0) return;
  char text[16] = "";
  list_->getText(text, list_->focused, 15);
  // The drive string: letter and colon, or less when the item is shorter.
  out[0] = text[0];
  out[1] = text[0] != '\0' ? text[1] : '\0';
  out[2] = '\0';
}

void TDriveDialog::setData(void*) {}

namespace mura {

std::string chooseDrive() {
  std::string drives = store::listPresentDrives();
  if (drives.empty()) return {};
  if (drives.size() == 1) return drives + ":";
  TView* dialog = TProgram::application->validView(new TDriveDialog(drives));
  if (dialog == nullptr) return {};
  // Starts empty, so Cancel returns the same empty string as a refused dialog or no drives.
  char result[3] = "";
  if (TProgram::deskTop->execView(dialog) != cmCancel) dialog->getData(result);
  TObject::destroy(dialog);
  return result;
}

}  // namespace mura

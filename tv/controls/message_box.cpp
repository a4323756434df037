/*
 * Builds modal dialogs, runs them and returns the command that ended them. The short forms work
 * out a centred rectangle and pass it to the Rect forms, which fill a new TDialog, select a
 * control, run the dialog through execView and destroy it. Whatever the caller needs from a
 * control has to be read between the run and the destroy.
 */
#include "tv/controls/message_box.h"

#include <algorithm>
#include <string>

#include "tv/controls/button.h"
#include "tv/controls/dialog.h"
#include "tv/controls/input_line.h"
#include "tv/controls/label.h"
#include "tv/controls/static_text.h"
#include "tv/core/group.h"
#include "tv/platform/commands.h"
#include "tv/platform/text_units.h"

namespace {

// Indexed by the low two bits of the options, so the order must follow mfWarning to
// mfConfirmation.
constexpr const char* titles[] = {"Warning", "Error", "Information", "Confirm"};
// Runs parallel to buttonCommands: entry i of both belongs to the flag 0x0100 << i.
constexpr const char* buttonNames[] = {"~Y~es", "~N~o", "O~K~", "Cancel"};
constexpr ushort buttonCommands[] = {cmYes, cmNo, cmOK, cmCancel};

// Where a box of the given size stands centred on the desktop (or the screen without one).
TRect centred(int w, int h) {
  TRect r(0, 0, w, h);
  TRootGroup* root = TRootGroup::instance;
  TView* area = root != nullptr && root->workArea() != nullptr ? root->workArea() : root;
  // On an area of 80 by 23, a box of 40 by 9 lands at column 20, row 7. With no area at all it
  // stays at the origin.
  if (area != nullptr) r.move((area->size.x - w) / 2, (area->size.y - h) / 2);
  return r;
}

// Message boxes run on the application, input boxes on the desktop, as the library does.
ushort run(TDialog* dialog, TGroup* on) {
  if (on == nullptr) on = TRootGroup::instance;
  // With no group to run on, callers see the same result as a cancelled box.
  if (on == nullptr) return cmCancel;
  return on->execView(dialog);
}

}  // namespace

ushort messageBox(std::string_view msg, ushort aOptions) {
  return messageBoxRect(centred(40, 9), msg, aOptions);
}

ushort messageBoxRect(const TRect& r, std::string_view msg, ushort aOptions) {
  auto* dialog = new TDialog(r, titles[aOptions & 0x3]);
  dialog->insert(new TStaticText(TRect(3, 2, dialog->size.x - 2, dialog->size.y - 3), msg));

  TButton* buttons[4];
  int count = 0;
  // Starting at -2 cancels the gap counted after the last button. Two buttons give -2 + 12 + 12 =
  // 22, so in a dialog 40 wide the row starts at column 9.
  int width = -2;
  for (int i = 0; i < 4; ++i) {
    if (aOptions & (0x0100 << i)) {
      buttons[count] = new TButton(TRect(0, 0, 10, 2), buttonNames[i], buttonCommands[i], bfNormal);
      width += buttons[count]->size.x + 2;
      ++count;
    }
  }
  int x = (dialog->size.x - width) / 2;
  for (int i = 0; i < count; ++i) {
    dialog->insert(buttons[i]);
    buttons[i]->moveTo(x, dialog->size.y - 3);
    x += buttons[i]->size.x + 2;
  }
  dialog->selectNext(false);
  ushort c = run(dialog, TRootGroup::instance);
  TObject::destroy(dialog);
  return c;
}

ushort inputBox(std::string_view title, std::string_view aLabel, char* s, uchar limit) {
  return inputBoxRect(centred(60, 8), title, aLabel, s, limit);
}

ushort inputBoxRect(const TRect& bounds, std::string_view title, std::string_view aLabel, char* s,
                    uchar limit) {
  auto* dialog = new TDialog(bounds, title);
  const int labelWidth = cstrWidth(aLabel);
  // The input line begins behind the label. A limit of 0 still builds a line of length 1, but s is
  // then neither read nor written.
  auto* control = new TInputLine(TRect(4 + labelWidth, 2, dialog->size.x - 3, 3), std::max<int>(1, limit));
  dialog->insert(control);
  dialog->insert(new TLabel(TRect(2, 2, 3 + labelWidth, 3), aLabel, control));
  TRect r(dialog->size.x - 24, dialog->size.y - 4, dialog->size.x - 14, dialog->size.y - 2);
  dialog->insert(new TButton(r, "O~K~", cmOK, bfDefault));
  r.move(12, 0);
  dialog->insert(new TButton(r, "Cancel", cmCancel, bfNormal));
  dialog->selectNext(false);
  if (s != nullptr && limit > 0) control->setData(s);
  ushort c = run(dialog, TRootGroup::instance != nullptr ? TRootGroup::instance->workArea() : nullptr);
  // The text is copied out before the dialog, and the control inserted in it, are destroyed.
  if (c != cmCancel && s != nullptr && limit > 0) control->getData(s);
  TObject::destroy(dialog);
  return c;
}

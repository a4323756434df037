/*
 * Translates keys into dialog events and closing commands into the end of a modal run. Esc and
 * Enter close nothing themselves: each is replaced by a newly posted event, and a posted cmCancel
 * ends the run only when it comes back through handleEvent().
 */
#include "tv/dialog.h"

TDialog::TDialog(const TRect& bounds, std::string_view aTitle) : TWindow(bounds, aTitle, wnNoNumber) {
  growMode = 0;
  flags = wfMove | wfClose;
  palette = dpGrayDialog;
}

TPalette& TDialog::getPalette() const {
  static TPalette gray(cpGrayDialog, sizeof(cpGrayDialog) - 1);
  static TPalette blue(cpBlueDialog, sizeof(cpBlueDialog) - 1);
  static TPalette cyan(cpCyanDialog, sizeof(cpCyanDialog) - 1);
  switch (palette) {
    case dpBlueDialog:
      return blue;
    case dpCyanDialog:
      return cyan;
    // Any value other than blue or cyan falls back to gray.
    default:
      return gray;
  }
}

void TDialog::handleEvent(TEvent& event) {
  // The window goes first, so the switch below acts on what it has left in event.
  TWindow::handleEvent(event);
  switch (event.what) {
    case evKeyDown:
      if (event.keyDown.keyCode == kbEsc) {
        TEvent e = makeCommandEvent(cmCancel);
        putEvent(e);
        clearEvent(event);
      } else if (event.keyDown.keyCode == kbEnter) {
        TEvent e{};
        e.what = evBroadcast;
        e.message.command = cmDefault;
        e.message.infoPtr = nullptr;
        putEvent(e);
        clearEvent(event);
      }
      break;
    case evCommand:
      switch (event.message.command) {
        case cmOK:
        case cmCancel:
        case cmYes:
        case cmNo:
          // When the dialog is not modal, the command is left uncleared for other handlers.
          if ((state & sfModal) != 0) {
            endModal(event.message.command);
            clearEvent(event);
          }
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}

bool TDialog::valid(ushort command) {
  // Cancelling skips the group's check, so invalid input cannot hold the user in the dialog.
  if (command == cmCancel) return true;
  return TGroup::valid(command);
}

#include "tv/controls/dialog.h"

TDialog::TDialog(const TRect& bounds, std::string_view aTitle) : TWindow(bounds, aTitle, wnNoNumber) {
  growMode = 0;
  flags = wfMove | wfClose;
  palette = dpGrayDialog;
}

void TDialog::calcBounds(TRect& bounds, TPoint delta) {
  if (growMode != 0) {
    TWindow::calcBounds(bounds, delta);
    return;
  }
  // The size stays, also on a screen too small for it. The offset from the centre is kept from
  // before the first resize (or the last move by other means), so a dialog that had to be pushed
  // inside a small screen comes back to its place.
  const TPoint room = owner->size;
  const TPoint oldRoom = room - delta;
  if (!(origin == placedAt_))
    centreOffset_ = origin - TPoint{(oldRoom.x - size.x) / 2, (oldRoom.y - size.y) / 2};
  const TPoint offset{(options & ofCenterX) != 0 ? 0 : centreOffset_.x,
                      (options & ofCenterY) != 0 ? 0 : centreOffset_.y};
  const TPoint a = TPoint{(room.x - size.x) / 2, (room.y - size.y) / 2} + offset;
  bounds = TRect(a.x, a.y, a.x + size.x, a.y + size.y);
  keepInside(bounds);
  placedAt_ = bounds.a;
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
    default:
      return gray;
  }
}

void TDialog::handleEvent(TEvent& event) {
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
  if (command == cmCancel) return true;
  return TGroup::valid(command);
}

/*
 * Turns mouse clicks, hot keys, Space or Enter and the cmDefault broadcast into a single call of
 * press(), and draws the button up or held down. Which button answers cmDefault is kept in
 * amDefault and passed around by broadcasts: setState() sees the focus change, makeDefault() tells
 * the owner, and the bfDefault button gives up or takes back the role in its handleEvent(). All
 * drawing ends in drawState(), which reads the view state afresh each time.
 */
#include "tv/controls/button.h"

#include <algorithm>
#include <cctype>

#include "tv/controls/dialog.h"
#include "tv/controls/input_line.h"
#include "tv/core/draw_buffer.h"
#include "tv/core/group.h"
#include "tv/core/palette.h"
#include "tv/platform/commands.h"
#include "tv/platform/event.h"
#include "tv/platform/keys.h"
#include "tv/platform/text_units.h"

namespace {

// PC characters of the button's shadow: lower half, full block, upper half.
constexpr char shadowTop = '\xDC';
constexpr char shadowSide = '\xDB';
constexpr char shadowBottom = '\xDF';

}  // namespace

TButton::TButton(const TRect& bounds, std::string_view aTitle, ushort aCommand, ushort aFlags)
    : TView(bounds), title(aTitle), command(aCommand), flags(aFlags), amDefault((aFlags & bfDefault) != 0) {
  // Alt+letter is seen before the focused view; the plain letter only after it left the key alone.
  options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
  // cmDefault and the grab and release messages arrive as broadcasts; without this bit the default
  // role would never move.
  eventMask |= evBroadcast;
}

TPalette& TButton::getPalette() const {
  static TPalette palette("\x0A\x0B\x0C\x0D\x0E\x0E\x0E\x0F", 8);
  return palette;
}

void TButton::draw() {
  drawState(false);
}

void TButton::drawState(bool down) {
  // Each value packs two palette entries: the low byte colours the title, the high byte its hot
  // letter.
  ushort cButton = getColor(0x0501);
  if (state & sfDisabled)
    cButton = getColor(0x0404);
  else if (state & sfActive) {
    if (state & sfSelected)
      cButton = getColor(0x0703);
    else if (amDefault)
      cButton = getColor(0x0602);
  }
  const ushort cShadow = getColor(8);
  const int s = size.x - 1;
  // The last row is shadow, so the title is centred in the rows above it: row 0 for a height of 2
  // or 3, row 1 for 4.
  const int titleRow = size.y / 2 - 1;
  for (int y = 0; y <= size.y - 2; ++y) {
    TDrawBuffer b;
    b.moveChar(0, ' ', cButton, size.x);
    b.putAttribute(0, cShadow);
    int faceStart = 1;
    if (down) {
      b.putAttribute(1, cShadow);
      faceStart = 2;
    } else {
      // Up, the face fills columns 1 to s-1 with the shadow in column s; down, it moves one column
      // right and covers that shadow.
      b.putAttribute(s, cShadow);
      b.putChar(s, y == 0 ? shadowTop : shadowSide);
    }
    if (y == titleRow && !title.empty()) {
      int l = 1;
      // With a width of 11, s is 10, so a title 4 cells wide gets l = 2 and starts in column 3, or
      // 4 when down.
      if ((flags & bfLeftJust) == 0) l = std::max(1, (s - cstrWidth(title) - 1) / 2);
      b.moveCStr(faceStart + l, title, cButton);
    }
    writeLine(0, y, size.x, 1, b);
  }
  TDrawBuffer b;
  b.moveChar(0, ' ', cShadow, 2);
  b.moveChar(2, down ? ' ' : shadowBottom, cShadow, std::max(0, s - 1));
  writeLine(0, size.y - 1, size.x, 1, b);
}

void TButton::press() {
  // Sent before the command, so the typed text is recorded before the command can close the
  // dialog.
  if (owner != nullptr) message(owner, evBroadcast, cmRecordHistory, nullptr);
  if (flags & bfBroadcast) {
    if (owner != nullptr) message(owner, evBroadcast, command, this);
  } else {
    TEvent e{};
    e.what = evCommand;
    e.message.command = command;
    e.message.infoPtr = this;
    putEvent(e);
  }
}

void TButton::makeDefault(bool enable) {
  // The bfDefault button changes amDefault only on the broadcasts of the others, so its own focus
  // needs no message.
  if (flags & bfDefault) return;
  if (owner != nullptr) message(owner, evBroadcast, enable ? cmGrabDefault : cmReleaseDefault, this);
  amDefault = enable;
  drawView();
}

void TButton::setState(ushort aState, bool enable) {
  TView::setState(aState, enable);
  if (aState & (sfSelected | sfActive)) drawView();
  if (aState & sfFocused) makeDefault(enable);
}

bool TButton::plainHotKeyAllowed() const {
  return owner != nullptr && owner->phase == phPostProcess && dynamic_cast<TDialog*>(owner) != nullptr &&
         dynamic_cast<TInputLine*>(owner->current) == nullptr;
}

void TButton::handleEvent(TEvent& event) {
  TRect clickRect = getExtent();
  clickRect.a.x++;
  clickRect.b.x--;
  clickRect.b.y--;
  // A click on the shadow is dropped before TView sees it, so it cannot select the button.
  if (event.what == evMouseDown && !clickRect.contains(makeLocal(event.mouse.where))) clearEvent(event);
  TView::handleEvent(event);

  switch (event.what) {
    case evMouseDown: {
      if ((state & sfDisabled) == 0) {
        // The pressed face reaches one column further right, so that column counts while the mouse
        // is held.
        clickRect.b.x++;
        bool down = false;
        do {
          bool inside = clickRect.contains(makeLocal(event.mouse.where));
          if (inside != down) {
            down = inside;
            drawState(down);
          }
        } while (mouseEvent(event, evMouseMove));
        if (down) {
          drawState(false);
          press();
        }
      }
      clearEvent(event);
      break;
    }
    case evKeyDown: {
      if (state & sfDisabled) break;
      const char hot = hotLetter(title);
      const ushort key = event.keyDown.keyCode;
      const char ch = static_cast<char>(event.keyDown.charScan.charCode);
      bool hit = hot != 0 && key == getAltCode(hot);
      if (!hit && hot != 0 && ch != 0 && std::toupper(static_cast<unsigned char>(ch)) == hot) {
        // The plain letter belongs to an input line when one has the focus.
        hit = plainHotKeyAllowed();
      }
      // Taking Enter here keeps TDialog from turning it into cmDefault as well.
      if (!hit && (state & sfFocused) && (ch == ' ' || key == kbEnter)) hit = true;
      if (hit) {
        press();
        clearEvent(event);
      }
      break;
    }
    case evBroadcast:
      switch (event.message.command) {
        case cmDefault:
          if (amDefault && (state & sfDisabled) == 0) {
            press();
            clearEvent(event);
          }
          break;
        case cmGrabDefault:
        case cmReleaseDefault:
          if (flags & bfDefault) {
            amDefault = event.message.command == cmReleaseDefault;
            drawView();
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

/*
 * Draws a caption and passes the focus to the view it names. Mouse presses and hot letters go
 * through focusLink, while focus broadcasts update light, which selects the colours in draw.
 * shutDown only clears link without destroying the view, so the code that uses it tests for null.
 */
#include "tv/controls/label.h"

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

TLabel::TLabel(const TRect& bounds, std::string_view aText, TView* aLink)
    : TStaticText(bounds, aText), link(aLink) {
  // Keys are offered both before and after the focused view: Alt+letter can match in either pass,
  // the plain letter only in the later one, once the focused view has left it unused.
  options |= ofPreProcess | ofPostProcess;
  eventMask |= evBroadcast;
}

TPalette& TLabel::getPalette() const {
  static TPalette palette("\x07\x08\x09\x09", 4);
  return palette;
}

void TLabel::shutDown() {
  link = nullptr;
  TStaticText::shutDown();
}

void TLabel::draw() {
  ushort color = light ? getColor(0x0402) : getColor(0x0301);
  TDrawBuffer b;
  b.moveChar(0, ' ', color, size.x);
  b.moveCStr(1, text, color);
  writeLine(0, 0, size.x, 1, b);
}

void TLabel::focusLink(TEvent& event) {
  if (link != nullptr && (link->options & ofSelectable)) link->focus();
  // The click or key is consumed even when the link cannot take the focus.
  clearEvent(event);
}

void TLabel::handleEvent(TEvent& event) {
  TStaticText::handleEvent(event);
  if (event.what == evMouseDown) {
    focusLink(event);
  } else if (event.what == evKeyDown) {
    const char hot = hotLetter(text);
    if (hot == 0) return;
    const char ch = static_cast<char>(event.keyDown.charScan.charCode);
    if (event.keyDown.keyCode == getAltCode(hot)) {
      focusLink(event);
    } else if (ch != 0 && std::toupper(static_cast<unsigned char>(ch)) == hot && owner != nullptr &&
               owner->phase == phPostProcess && dynamic_cast<TDialog*>(owner) != nullptr &&
               dynamic_cast<TInputLine*>(owner->current) == nullptr) {
      focusLink(event);
    }
  } else if (event.what == evBroadcast &&
             (event.message.command == cmReceivedFocus || event.message.command == cmReleasedFocus)) {
    bool lit = link != nullptr && (link->state & sfFocused) != 0;
    if (lit != light) {
      light = lit;
      drawView();
    }
  }
}

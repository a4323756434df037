/*
 * Edits one line of UTF-8 text that may be wider than its view. curPos, firstPos, selStart and
 * selEnd are byte offsets into data and should rest on unit boundaries, while the screen counts
 * cells; cellsBetween and byteAtCell convert between the two. Keys and mouse drags change the
 * offsets, then adjustFirstPos scrolls the cursor into view and drawView repaints. Equal selStart
 * and selEnd mean that nothing is selected. The first and last columns are kept for the scroll
 * arrows, leaving size.x - 2 cells of text.
 */
#include "tv/controls/input_line.h"

#include <algorithm>
#include <cstring>

#include "text/utf8.h"
#include "tv/core/draw_buffer.h"
#include "tv/core/palette.h"
#include "tv/platform/event.h"
#include "tv/platform/keys.h"
#include "tv/platform/text_units.h"

namespace {

constexpr char leftArrow = '\x11';
constexpr char rightArrow = '\x10';
constexpr uchar ctrlY = 25;

}  // namespace

// At least 1, so that maxLen - 1, the limit on the text's bytes, is never negative.
TInputLine::TInputLine(const TRect& bounds, int aMaxLen) : TView(bounds), maxLen(std::max(1, aMaxLen)) {
  state |= sfCursorVis;
  options |= ofSelectable | ofFirstClick;
}

TPalette& TInputLine::getPalette() const {
  static TPalette palette("\x13\x13\x14\x15", 4);
  return palette;
}

ushort TInputLine::dataSize() {
  return static_cast<ushort>(std::min(maxLen, 0xFFFF));
}

void TInputLine::getData(void* rec) {
  auto* dest = static_cast<char*>(rec);
  std::size_t n = std::min(data.size(), static_cast<std::size_t>(maxLen - 1));
  std::memcpy(dest, data.data(), n);
  dest[n] = '\0';
}

void TInputLine::setData(void* rec) {
  const auto* src = static_cast<const char*>(rec);
  // strnlen stops after maxLen - 1 bytes, so a full buffer without a terminator is not overrun.
  setText(std::string_view(src, strnlen(src, static_cast<std::size_t>(maxLen - 1))));
}

void TInputLine::setText(std::string_view s) {
  std::size_t limit = static_cast<std::size_t>(maxLen - 1);
  if (s.size() > limit) {
    // Cut at a character boundary.
    s = s.substr(0, mura::text::sequenceBoundary(s, limit));
  }
  data.assign(s);
  // Also resets all four offsets, which could otherwise point past the end of a shorter text.
  selectAll(true);
}

int TInputLine::prevUnit(int pos) const {
  if (pos <= 0) return 0;
  // A unit (a character with its marks) has no fixed length: walk from the start.
  int q = 0;
  // With units starting at 0, 1 and 3, prevUnit(3) moves q to 1, finds that the next start is 3
  // and returns 1.
  for (int next = nextUnit(q); next < pos; next = nextUnit(q)) q = next;
  return q;
}

int TInputLine::nextUnit(int pos) const {
  if (pos >= static_cast<int>(data.size())) return static_cast<int>(data.size());
  return pos + static_cast<int>(unitLength(data, static_cast<std::size_t>(pos)));
}

int TInputLine::cellsBetween(int from, int to) const {
  if (to <= from) return 0;
  return textWidth(
      std::string_view(data).substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)));
}

int TInputLine::byteAtCell(int cell) const {
  const std::string_view shown = std::string_view(data).substr(static_cast<std::size_t>(firstPos));
  return firstPos + static_cast<int>(::byteAtCell(shown, cell));
}

bool TInputLine::canScroll(int delta) const {
  if (delta < 0) return firstPos > 0;
  return cellsBetween(firstPos, static_cast<int>(data.size())) > size.x - 2;
}

// With 12 columns (10 for text), single-cell ASCII characters, firstPos 0 and curPos 15, firstPos
// advances to 5, where exactly 10 cells precede the cursor.
void TInputLine::adjustFirstPos() {
  if (firstPos > curPos) firstPos = curPos;
  while (cellsBetween(firstPos, curPos) > size.x - 2) firstPos = nextUnit(firstPos);
}

void TInputLine::draw() {
  ushort color = (state & sfFocused) ? getColor(2) : getColor(1);
  TDrawBuffer b;
  b.moveChar(0, ' ', color, size.x);
  b.moveText(1, std::string_view(data).substr(static_cast<std::size_t>(firstPos)), color, size.x - 2);
  if (canScroll(1)) b.moveChar(size.x - 1, rightArrow, getColor(4), 1);
  if (state & sfSelected) {
    if (canScroll(-1)) b.moveChar(0, leftArrow, getColor(4), 1);
    // Cells counted from firstPos: in ASCII text with firstPos 3, selStart 1 and selEnd 6, l is 0
    // and r is 3, so columns 1 to 3 are recoloured.
    int l = std::max(0, cellsBetween(firstPos, std::max(selStart, firstPos)));
    int r = std::min(size.x - 2, cellsBetween(firstPos, selEnd));
    if (selStart < firstPos) l = 0;
    if (l < r) {
      // Recolour only; the characters stay.
      for (int x = l; x < r; ++x) b.putAttribute(x + 1, getColor(3));
    }
  }
  writeLine(0, 0, size.x, size.y, b);
  setCursor(cellsBetween(firstPos, curPos) + 1, 0);
}

void TInputLine::selectAll(bool enable) {
  selStart = 0;
  selEnd = enable ? static_cast<int>(data.size()) : 0;
  curPos = selEnd;
  firstPos = 0;
  adjustFirstPos();
  drawView();
}

void TInputLine::setState(ushort aState, bool enable) {
  TView::setState(aState, enable);
  // Losing the selected state, or the active state while selected, drops the selection and puts
  // the cursor at the start.
  if (aState == sfSelected || (aState == sfActive && (state & sfSelected))) selectAll(enable);
}

void TInputLine::deleteSelection() {
  if (selStart < selEnd) {
    data.erase(static_cast<std::size_t>(selStart), static_cast<std::size_t>(selEnd - selStart));
    curPos = selStart;
  }
  selStart = selEnd = 0;
}

void TInputLine::handleEvent(TEvent& event) {
  TView::handleEvent(event);
  if ((state & sfSelected) == 0) return;

  if (event.what == evMouseDown) {
    if (event.mouse.eventFlags & meDoubleClick) {
      selectAll(true);
      clearEvent(event);
      return;
    }
    TPoint m = makeLocal(event.mouse.where);
    int anchor = byteAtCell(std::max(0, m.x - 1));
    curPos = selStart = selEnd = anchor;
    drawView();
    // evMouseAuto repeats while the button is held, so the text keeps scrolling with a still mouse
    // past the left edge.
    while (mouseEvent(event, evMouseMove | evMouseAuto)) {
      m = makeLocal(event.mouse.where);
      if (m.x <= 0 && firstPos > 0) firstPos = prevUnit(firstPos);
      curPos = byteAtCell(std::max(0, m.x - 1));
      selStart = std::min(anchor, curPos);
      selEnd = std::max(anchor, curPos);
      adjustFirstPos();
      drawView();
    }
    clearEvent(event);
    return;
  }

  if (event.what != evKeyDown) return;
  const ushort key = event.keyDown.keyCode;
  const auto ch = static_cast<uchar>(event.keyDown.charScan.charCode);
  const bool shift = (event.keyDown.controlKeyState & kbShift) != 0;
  const int len = static_cast<int>(data.size());

  auto moveTo = [&](int pos) {
    // The anchor is the end of the selection opposite the cursor: in ASCII text with 2 to 5
    // selected and the cursor at 5, Shift+Left keeps 2 fixed and leaves 2 to 4.
    int anchor = (selStart == selEnd) ? curPos : (curPos == selStart ? selEnd : selStart);
    curPos = pos;
    if (shift) {
      selStart = std::min(anchor, curPos);
      selEnd = std::max(anchor, curPos);
    } else {
      selStart = selEnd = 0;
    }
  };

  switch (key) {
    case kbLeft:
      moveTo(prevUnit(curPos));
      break;
    case kbRight:
      moveTo(nextUnit(curPos));
      break;
    case kbHome:
      moveTo(0);
      break;
    case kbEnd:
      moveTo(len);
      break;
    case kbBack:
      if (selStart < selEnd) {
        deleteSelection();
      } else if (curPos > 0) {
        int p = prevUnit(curPos);
        data.erase(static_cast<std::size_t>(p), static_cast<std::size_t>(curPos - p));
        curPos = p;
        // Shows the unit before the cursor; adjustFirstPos alone would put the cursor at the left
        // edge and hide what Backspace removes next.
        if (firstPos > curPos) firstPos = prevUnit(curPos);
      }
      break;
    case kbDel:
      if (selStart < selEnd)
        deleteSelection();
      else if (curPos < len)
        data.erase(static_cast<std::size_t>(curPos), static_cast<std::size_t>(nextUnit(curPos) - curPos));
      break;
    case kbIns:
      setState(sfCursorIns, (state & sfCursorIns) == 0);
      break;
    default:
      if (ch == ctrlY) {
        data.clear();
        curPos = firstPos = 0;
        selStart = selEnd = 0;
      } else if (ch >= ' ' && ch != 0x7F) {
        // The key's own UTF-8 text where it has one, so host names keep their characters.
        std::string typed =
            event.keyDown.textLength > 0
                ? std::string(event.keyDown.text, std::min<std::size_t>(event.keyDown.textLength, 4))
                : std::string(1, static_cast<char>(ch));
        // Deleting before the length test lets a full field take a replacement: with maxLen 5 and
        // all of "abcd" selected, one typed byte fits.
        deleteSelection();
        bool overwrite = (state & sfCursorIns) != 0 && curPos < static_cast<int>(data.size());
        if (overwrite)
          data.erase(static_cast<std::size_t>(curPos), static_cast<std::size_t>(nextUnit(curPos) - curPos));
        // The typed text goes in whole or not at all, so a multi-byte character is not cut by the
        // limit.
        if (data.size() + typed.size() <= static_cast<std::size_t>(maxLen - 1)) {
          data.insert(static_cast<std::size_t>(curPos), typed);
          curPos += static_cast<int>(typed.size());
        }
      } else {
        // The event stays uncleared so that other views can act on the key.
        return;
      }
  }
  adjustFirstPos();
  drawView();
  clearEvent(event);
}

/*
 * Keeps a focused item, a scroll position and two optional scroll bars in step, and draws the
 * visible page row by row. Keys, mouse and vertical bar changes become an item number in
 * handleEvent, which focusItemNum bounds and focusItem applies, moving topItem and the vertical
 * bar. Items fill one column downwards before the next begins, so draw and itemAt use the same
 * formula. setRange has to be called when the list's length changes, because the bounds checks
 * rely on range. The vertical bar's value mirrors focused, while the horizontal bar's value is an
 * indent into the text.
 */
#include "tv/controls/list_viewer.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "tv/controls/scroll_bar.h"
#include "tv/core/draw_buffer.h"
#include "tv/core/group.h"
#include "tv/core/palette.h"
#include "tv/platform/commands.h"
#include "tv/platform/event.h"
#include "tv/platform/keys.h"

namespace {

constexpr char divider = '\xB3';
constexpr std::string_view emptyText = "<empty>";

// Compares the whole key code, so just these exact combinations turn into navigation keys; other
// keys pass unchanged to the switch in handleEvent.
ushort listArrow(ushort key) {
  switch (key) {
    case 0x1205:
      return kbUp;  // Ctrl-E
    case 0x2D18:
      return kbDown;  // Ctrl-X
    case 0x1F13:
      return kbLeft;  // Ctrl-S
    case 0x2004:
      return kbRight;  // Ctrl-D
    case 0x1312:
      return kbPgUp;  // Ctrl-R
    case 0x2E03:
      return kbPgDn;  // Ctrl-C
    default:
      return key;
  }
}

}  // namespace

// At least one column is forced because numCols divides the width here, in draw and in itemAt.
TListViewer::TListViewer(const TRect& bounds, ushort aNumCols, TScrollBar* aHScrollBar,
                         TScrollBar* aVScrollBar)
    : TView(bounds), hScrollBar(aHScrollBar), vScrollBar(aVScrollBar), numCols(std::max<int>(1, aNumCols)) {
  options |= ofFirstClick | ofSelectable;
  eventMask |= evBroadcast;
  if (vScrollBar != nullptr) {
    // One column of 10 rows pages by 9 items and steps by 1; three such columns page by 30 and
    // step by 10, a whole column.
    if (numCols == 1)
      vScrollBar->setStep(size.y - 1, 1);
    else
      vScrollBar->setStep(size.y * numCols, size.y);
  }
  if (hScrollBar != nullptr) hScrollBar->setStep(size.x / numCols, 1);
}

TPalette& TListViewer::getPalette() const {
  static TPalette palette("\x1A\x1A\x1B\x1C\x1D", 5);
  return palette;
}

void TListViewer::shutDown() {
  hScrollBar = nullptr;
  vScrollBar = nullptr;
  TView::shutDown();
}

void TListViewer::changeBounds(const TRect& bounds) {
  // The base class goes first, since the steps below are computed from the new size.
  TView::changeBounds(bounds);
  if (hScrollBar != nullptr) hScrollBar->setStep(size.x / numCols, hScrollBar->arStep);
  if (vScrollBar != nullptr) {
    if (numCols == 1)
      vScrollBar->setStep(size.y - 1, vScrollBar->arStep);
    else
      vScrollBar->setStep(size.y * numCols, size.y);
  }
  // Keep the focused item on screen in the new size.
  if (range > 0) focusItem(focused);
}

void TListViewer::draw() {
  const bool active = (state & (sfSelected | sfActive)) == (sfSelected | sfActive);
  const ushort normalColor = active ? getColor(1) : getColor(2);
  const ushort focusedColor = getColor(3);
  const ushort selectedColor = getColor(4);
  const int indent = hScrollBar != nullptr ? std::max(0, hScrollBar->value) : 0;
  // The extra cell pushes the last divider out of view: one column in 20 cells gets width 21, so
  // its divider lands on cell 20, just past the visible cells 0 to 19.
  const int colWidth = size.x / numCols + 1;
  // Generous room: items are UTF-8, and a cell may take up to 4 bytes.
  const int maxLen = (colWidth + indent) * 4;
  std::vector<char> text(static_cast<std::size_t>(maxLen) + 1);

  for (int i = 0; i < size.y; ++i) {
    TDrawBuffer b;
    for (int j = 0; j < numCols; ++j) {
      // The sum is 64-bit because a huge list can pass the int range; a value capped at INT32_MAX
      // is never below range, so its cell stays blank.
      const std::int64_t item64 = static_cast<std::int64_t>(j) * size.y + i + topItem;
      const int item = item64 > INT32_MAX ? INT32_MAX : static_cast<int>(item64);
      const int curCol = j * colWidth;
      ushort color;
      // An inactive list skips this branch, and its focused item then takes the selected colour if
      // isSelected agrees.
      if (active && focused == item && range > 0) {
        color = focusedColor;
        setCursor(curCol + 1, i);
      } else if (item < range && isSelected(item)) {
        color = selectedColor;
      } else {
        color = normalColor;
      }
      b.moveChar(curCol, ' ', color, colWidth);
      if (item < range) {
        text[0] = '\0';
        getText(text.data(), item, maxLen);
        // Ends the text even when an override of getText filled all maxLen bytes.
        text[static_cast<std::size_t>(maxLen)] = '\0';
        b.moveText(curCol + 1, text.data(), textColor(item, color), colWidth - 2, indent);
      } else if (i == 0 && j == 0) {
        b.moveStr(curCol + 1, emptyText, getColor(1));
      }
      b.moveChar(curCol + colWidth - 1, divider, getColor(5), 1);
    }
    writeLine(0, i, size.x, 1, b);
  }
}

// Takes item unchecked, so callers bound it first. The page moves no further than needed: with one
// column of 10 rows and topItem 0, item 12 gives 12 - 10 + 1 = 3. Several columns start the page
// at the top of a column: with 3 columns of 10, item 47 gives 47 - 7 - 20 = 20, showing items 20
// to 49.
void TListViewer::focusItem(int item) {
  focused = item;
  const int perPage = size.y * numCols;
  if (item < topItem) {
    topItem = numCols == 1 ? item : item - item % size.y;
  } else if (static_cast<std::int64_t>(item) >= static_cast<std::int64_t>(topItem) + perPage) {
    topItem = numCols == 1 ? item - size.y + 1 : item - item % size.y - size.y * (numCols - 1);
  }
  if (topItem < 0) topItem = 0;
  // focused is already set, so if this call leads to cmScrollBarChanged, handleEvent finds both
  // values equal and does not focus again.
  if (vScrollBar != nullptr) vScrollBar->setValue(item);
  drawView();
}

void TListViewer::focusItemNum(int item) {
  if (item < 0)
    item = 0;
  else if (item >= range && range > 0)
    item = range - 1;
  if (range != 0) focusItem(item);
}

void TListViewer::getText(char* dest, int, int) {
  dest[0] = '\0';
}

ushort TListViewer::textColor(int, ushort stateColor) {
  return stateColor;
}

bool TListViewer::isSelected(int item) {
  return item == focused;
}

void TListViewer::selectItem(int) {
  if (owner != nullptr) message(owner, evBroadcast, cmListItemSelected, this);
}

void TListViewer::setRange(int aRange) {
  range = std::max(0, aRange);
  if (focused >= range) focused = range > 0 ? range - 1 : 0;
  // A shorter list fills the view from the end rather than leaving the focused item off screen.
  const int perPage = std::max(1, size.y * numCols);
  // With 10 rows in one column, shrinking from 100 items to 15 while topItem is 50 gives min(50,
  // 5) = 5, and items 5 to 14 fill the view.
  topItem = std::min(topItem, std::max(0, range - perPage));
  if (focused < topItem) topItem = numCols == 1 ? focused : focused - focused % std::max(1, size.y);
  if (vScrollBar != nullptr)
    vScrollBar->setParams(focused, 0, range > 0 ? range - 1 : 0, vScrollBar->pgStep, vScrollBar->arStep);
  drawView();
}

void TListViewer::setState(ushort aState, bool enable) {
  // The base class updates state first, as show is read from the result. The bars appear while the
  // list is both active and visible; sfSelected alone affects just the colours.
  TView::setState(aState, enable);
  if (aState & (sfSelected | sfActive | sfVisible)) {
    const bool show = (state & sfActive) && (state & sfVisible);
    for (TScrollBar* bar : {hScrollBar, vScrollBar}) {
      if (bar == nullptr) continue;
      if (show)
        bar->show();
      else
        bar->hide();
    }
    drawView();
  }
}

void TListViewer::scrollSideways(TEvent& event, int part) {
  // A one-column list has no other use for the sideways keys: they scroll its long items.
  if (hScrollBar == nullptr) return;
  // Added in 64 bits and then clamped to the bar's limits, so a step near the end of int cannot
  // overflow.
  const std::int64_t to = static_cast<std::int64_t>(hScrollBar->value) + hScrollBar->scrollStep(part);
  hScrollBar->setValue(
      static_cast<int>(std::clamp<std::int64_t>(to, hScrollBar->minVal, hScrollBar->maxVal)));
  clearEvent(event);
}

// The inverse of the layout in draw. With 2 columns in 30 x 10 cells a column is 16 wide, so cell
// (20, 3) with topItem 40 is 3 + 10 * 1 + 40 = 53. The result may lie past the last item;
// focusItemNum bounds it.
int TListViewer::itemAt(TPoint local) const {
  const int colWidth = size.x / numCols + 1;
  std::int64_t item =
      static_cast<std::int64_t>(local.y) + static_cast<std::int64_t>(size.y) * (local.x / colWidth) + topItem;
  return static_cast<int>(std::clamp<std::int64_t>(item, INT32_MIN, INT32_MAX));
}

void TListViewer::handleEvent(TEvent& event) {
  TView::handleEvent(event);
  if (event.what == evMouseDown) {
    const bool doubleClick = (event.mouse.eventFlags & meDoubleClick) != 0;
    int newItem = mouseInView(event.mouse.where) ? itemAt(makeLocal(event.mouse.where)) : focused;
    focusItemNum(newItem);
    drawView();
    // Follows the drag until the button is released. The auto events keep coming while the mouse
    // is held still, so holding it above or below the view scrolls one item at a time.
    while (mouseEvent(event, evMouseMove | evMouseAuto)) {
      TPoint m = makeLocal(event.mouse.where);
      if (mouseInView(event.mouse.where))
        newItem = itemAt(m);
      else if (m.y < 0)
        newItem = focused - 1;
      else if (m.y >= size.y)
        newItem = focused + 1;
      if (newItem != focused) {
        focusItemNum(newItem);
        drawView();
      }
    }
    // A double click on the blank space below the items selects nothing: with 5 items and a click
    // on row 8, newItem is 8 but focused was bounded to 4.
    if (doubleClick && focused < range && focused == newItem) selectItem(focused);
    clearEvent(event);
    return;
  }
  if (event.what == evKeyDown) {
    const std::int64_t perPage = static_cast<std::int64_t>(size.y) * numCols;
    std::int64_t newItem;
    // On an empty list focused is not below range, so Space goes to the switch instead of
    // selecting a missing item.
    if (event.keyDown.charScan.charCode == ' ' && focused < range) {
      selectItem(focused);
      newItem = focused;
    } else {
      switch (listArrow(event.keyDown.keyCode)) {
        case kbUp:
          newItem = static_cast<std::int64_t>(focused) - 1;
          break;
        case kbDown:
          newItem = static_cast<std::int64_t>(focused) + 1;
          break;
        case kbRight:
          if (numCols == 1) return scrollSideways(event, sbRightArrow);
          newItem = static_cast<std::int64_t>(focused) + size.y;
          break;
        case kbLeft:
          if (numCols == 1) return scrollSideways(event, sbLeftArrow);
          newItem = static_cast<std::int64_t>(focused) - size.y;
          break;
        case kbCtrlRight:
          if (numCols != 1) return;
          return scrollSideways(event, sbPageRight);
        case kbCtrlLeft:
          if (numCols != 1) return;
          return scrollSideways(event, sbPageLeft);
        case kbPgDn:
          newItem = focused + perPage;
          break;
        case kbPgUp:
          newItem = focused - perPage;
          break;
        // Home and End stay within the visible page; Ctrl-PgUp and Ctrl-PgDn go to the ends of the
        // whole list.
        case kbHome:
          newItem = topItem;
          break;
        case kbEnd:
          newItem = topItem + perPage - 1;
          break;
        case kbCtrlPgDn:
          newItem = static_cast<std::int64_t>(range) - 1;
          break;
        case kbCtrlPgUp:
          newItem = 0;
          break;
        default:
          return;
      }
    }
    focusItemNum(static_cast<int>(std::clamp<std::int64_t>(newItem, INT32_MIN, INT32_MAX)));
    drawView();
    clearEvent(event);
    return;
  }
  if (event.what == evBroadcast && (options & ofSelectable)) {
    void* info = event.message.infoPtr;
    // A null sender would match a bar pointer that is null, and the bar would then be read below.
    if (info == nullptr) return;
    if (event.message.command == cmScrollBarClicked && (info == hScrollBar || info == vScrollBar)) {
      focus();
    } else if (event.message.command == cmScrollBarChanged) {
      if (info == vScrollBar) {
        if (vScrollBar->value != focused) focusItemNum(vScrollBar->value);
        drawView();
      } else if (info == hScrollBar) {
        drawView();
      }
    }
  }
}

/*
 * Maps a value between minVal and maxVal to a cell on the bar, and maps keys and mouse presses
 * back to a value. The setters all go through setParams, which clamps, redraws and, when the value
 * moved, calls scrollDraw to broadcast to the owner. Drawing and hit testing share getPos and
 * getSize, so what is shown and what the mouse finds agree.
 */
#include "tv/controls/scroll_bar.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "tv/core/draw_buffer.h"
#include "tv/core/group.h"
#include "tv/core/palette.h"
#include "tv/platform/commands.h"
#include "tv/platform/event.h"
#include "tv/platform/keys.h"

namespace {

// Up/left arrow, down/right arrow, page area, indicator, page area of a bar without range.
constexpr char verticalChars[5] = {'\x1E', '\x1F', '\xB1', '\xFE', '\xB2'};
constexpr char horizontalChars[5] = {'\x11', '\x10', '\xB1', '\xFE', '\xB2'};

}  // namespace

TScrollBar::TScrollBar(const TRect& bounds) : TView(bounds) {
  // A width of one column makes the bar vertical. The characters and grow mode are chosen just
  // here, while vertical() tests the width anew at each call.
  if (size.x == 1) {
    growMode = gfGrowLoX | gfGrowHiX | gfGrowHiY;
    std::memcpy(chars, verticalChars, sizeof chars);
  } else {
    growMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
    std::memcpy(chars, horizontalChars, sizeof chars);
  }
}

TPalette& TScrollBar::getPalette() const {
  static TPalette palette("\x04\x05\x05", 3);
  return palette;
}

int TScrollBar::getSize() const {
  // At least 3, for two arrows and one cell between them. The result can therefore exceed the real
  // length, which is why drawing also checks size.
  return std::max(3, vertical() ? size.y : size.x);
}

int TScrollBar::getPos() const {
  // Taken in 64 bits, since the difference of two ints can overflow an int.
  std::int64_t r = static_cast<std::int64_t>(maxVal) - minVal;
  if (r <= 0) return 1;
  std::int64_t track = getSize() - 3;
  // Rounds to the nearest cell; the + 1 skips the first arrow. With size 10 and range 0 to 100 the
  // track is 7: value 50 gives (350 + 50) / 100 + 1 = 5, and value 100 gives 8, the last cell
  // before the arrow.
  return static_cast<int>(((static_cast<std::int64_t>(value) - minVal) * track + r / 2) / r + 1);
}

void TScrollBar::draw() {
  drawPos(getPos());
}

void TScrollBar::drawPos(int pos) {
  const int s = getSize() - 1;
  char cells[1024];
  uchar attrs[1024];
  // Caps the cells at what the two fixed buffers hold; the checks against n below depend on it.
  const int n = std::min(s + 1, 1024);
  const auto page = static_cast<uchar>(getColor(1));
  const auto arrow = static_cast<uchar>(getColor(2));
  const auto indicator = static_cast<uchar>(getColor(3));
  for (int i = 0; i < n; ++i) {
    cells[i] = maxVal == minVal ? chars[4] : chars[2];
    attrs[i] = page;
  }
  cells[0] = chars[0];
  attrs[0] = arrow;
  // A bar without range shows its own fill character and no indicator.
  if (maxVal != minVal && pos > 0 && pos < n) {
    cells[pos] = chars[3];
    attrs[pos] = indicator;
  }
  if (s < n) {
    cells[s] = chars[1];
    attrs[s] = arrow;
  }
  if (vertical()) {
    for (int y = 0; y < size.y && y < n; ++y) {
      TDrawBuffer b;
      b.moveChar(0, cells[y], attrs[y], 1);
      writeLine(0, y, 1, 1, b);
    }
  } else {
    TDrawBuffer b;
    for (int x = 0; x < size.x && x < n; ++x) b.moveChar(x, cells[x], attrs[x], 1);
    writeLine(0, 0, size.x, 1, b);
  }
}

void TScrollBar::scrollDraw() {
  if (owner != nullptr) message(owner, evBroadcast, cmScrollBarChanged, this);
}

int TScrollBar::scrollStep(int part) {
  // sbPageRight is 3, both bits set, so it gives +pgStep; sbUpArrow is 4, neither set, so it gives
  // -arStep. sbIndicator would also come out as -arStep, so handleEvent keeps it away from here.
  int step = (part & 2) ? pgStep : arStep;
  return (part & 1) ? step : -step;
}

void TScrollBar::setParams(int aValue, int aMin, int aMax, int aPgStep, int aArStep) {
  // The maximum is raised first because std::clamp needs min <= max. Value 5 with range 0 to -3
  // becomes value 0 in the range 0 to 0.
  aMax = std::max(aMax, aMin);
  aValue = std::clamp(aValue, aMin, aMax);
  const int old = value;
  if (old != aValue || minVal != aMin || maxVal != aMax) {
    value = aValue;
    minVal = aMin;
    maxVal = aMax;
    drawView();
    // A change of range alone redraws but is not broadcast. Listeners run before the new steps are
    // stored below.
    if (old != aValue) scrollDraw();
  }
  pgStep = aPgStep;
  arStep = aArStep;
}

void TScrollBar::setRange(int aMin, int aMax) {
  setParams(value, aMin, aMax, pgStep, arStep);
}

void TScrollBar::setStep(int aPgStep, int aArStep) {
  setParams(value, minVal, maxVal, aPgStep, aArStep);
}

void TScrollBar::setValue(int aValue) {
  setParams(aValue, minVal, maxVal, pgStep, arStep);
}

// Returns -1 outside the view. With size 10 and the indicator at 5, cell 0 is the left arrow, 1 to
// 4 page left, 5 the indicator, 6 to 8 page right and 9 the right arrow.
int TScrollBar::partAt(TPoint local) const {
  TRect extent = getExtent();
  if (!extent.contains(local)) return -1;
  const int mark = vertical() ? local.y : local.x;
  const int s = getSize() - 1;
  const int p = getPos();
  int part;
  // Without a range there is no indicator to grab, so its cell counts as page area.
  if (mark == p && maxVal != minVal)
    part = sbIndicator;
  else if (mark < 1)
    part = sbLeftArrow;
  else if (mark < p)
    part = sbPageLeft;
  else if (mark < s)
    part = sbPageRight;
  else
    part = sbRightArrow;
  // Turns the horizontal part numbers 0 to 3 into the vertical ones 4 to 7; the low two bits that
  // scrollStep reads stay the same.
  if (vertical() && part != sbIndicator) part += 4;
  return part;
}

namespace {

// WordStar control keys as arrows, as the library's lists and bars accept them.
ushort ctrlToArrow(ushort key) {
  // A key with a zero low byte becomes 0x100, which matches no case, so it is returned unchanged.
  switch (key & 0xFF ? key & 0xFF : 0x100) {
    case 0x13:
      return kbLeft;  // Ctrl-S
    case 0x04:
      return kbRight;  // Ctrl-D
    case 0x05:
      return kbUp;  // Ctrl-E
    case 0x18:
      return kbDown;  // Ctrl-X
    case 0x01:
      return kbHome;  // Ctrl-A
    case 0x06:
      return kbEnd;  // Ctrl-F
    case 0x07:
      return kbDel;  // Ctrl-G
    case 0x16:
      return kbIns;  // Ctrl-V
    case 0x12:
      return kbPgUp;  // Ctrl-R
    case 0x03:
      return kbPgDn;  // Ctrl-C
    case 0x08:
      return kbBack;  // Ctrl-H
    default:
      return key;
  }
}

}  // namespace

void TScrollBar::handleEvent(TEvent& event) {
  TView::handleEvent(event);
  if (event.what == evMouseDown) {
    if (owner != nullptr) message(owner, evBroadcast, cmScrollBarClicked, this);
    int part = partAt(makeLocal(event.mouse.where));
    if (part < 0) {
      clearEvent(event);
      return;
    }
    if (part != sbIndicator) {
      do {
        // The first step comes at once and further ones with each auto event, but just while the
        // mouse is over the part first pressed. Paging thus stops when the indicator arrives under
        // the mouse.
        if (partAt(makeLocal(event.mouse.where)) == part) setValue(value + scrollStep(part));
      } while (mouseEvent(event, evMouseAuto));
    } else {
      // Drag the indicator; the value follows the position on release (and while moving).
      const int s = getSize() - 1;
      // The inverse of getPos. With size 10 and range 0 to 100, cell 5 gives (4 * 100 + 3) / 7 =
      // 57, which getPos places at 5 again; cells 1 and 8 give exactly 0 and 100.
      auto valueAt = [&](TPoint local) {
        int p = std::clamp(vertical() ? local.y : local.x, 1, std::max(1, s - 1));
        // An indicator with one possible cell has nowhere to travel. This also keeps the divisor s
        // - 2 above zero.
        if (s <= 2) return value;
        std::int64_t r = static_cast<std::int64_t>(maxVal) - minVal;
        return static_cast<int>(((p - 1) * r + (s - 2) / 2) / (s - 2) + minVal);
      };
      while (mouseEvent(event, evMouseMove)) setValue(valueAt(makeLocal(event.mouse.where)));
      if (event.what == evMouseUp) setValue(valueAt(makeLocal(event.mouse.where)));
    }
    clearEvent(event);
    return;
  }
  // Keys the bar does not use return before clearEvent, so they stay available to other views.
  if (event.what == evKeyDown && (state & sfVisible)) {
    int part = sbIndicator;
    int target = value;
    const ushort key = ctrlToArrow(event.keyDown.keyCode);
    if (!vertical()) {
      switch (key) {
        case kbLeft:
          part = sbLeftArrow;
          break;
        case kbRight:
          part = sbRightArrow;
          break;
        case kbCtrlLeft:
          part = sbPageLeft;
          break;
        case kbCtrlRight:
          part = sbPageRight;
          break;
        case kbHome:
          target = minVal;
          break;
        case kbEnd:
          target = maxVal;
          break;
        default:
          return;
      }
    } else {
      switch (key) {
        case kbUp:
          part = sbUpArrow;
          break;
        case kbDown:
          part = sbDownArrow;
          break;
        case kbPgUp:
          part = sbPageUp;
          break;
        case kbPgDn:
          part = sbPageDown;
          break;
        case kbCtrlPgUp:
          target = minVal;
          break;
        case kbCtrlPgDn:
          target = maxVal;
          break;
        default:
          return;
      }
    }
    clearEvent(event);
    if (part != sbIndicator) {
      // Added in 64 bits so that a large step near the int limits is clamped instead of
      // overflowing.
      std::int64_t t = static_cast<std::int64_t>(value) + scrollStep(part);
      target = static_cast<int>(std::clamp<std::int64_t>(t, minVal, maxVal));
    }
    setValue(target);
  }
}

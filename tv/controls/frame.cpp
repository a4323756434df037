/*
 * Draws a window's border row by row through one reused buffer and turns mouse presses on that
 * border into close, zoom, move and resize actions. Both halves read the window's flags and the
 * frame's own state bits, so the columns where draw puts the icons must match the ones handleEvent
 * tests. Icon clicks are queued as commands for the window, while moving and resizing run inside
 * its dragView. With an owner that is not a TWindow, the frame is a bare border without mouse
 * actions.
 */
#include "tv/controls/frame.h"

#include "tv/controls/window.h"
#include "tv/platform/text_units.h"

namespace {
// PC box characters: single and double lines.
struct Lines {
  char tl, tr, bl, br, h, v;
};
constexpr Lines single{'\xDA', '\xBF', '\xC0', '\xD9', '\xC4', '\xB3'};
constexpr Lines dbl{'\xC9', '\xBB', '\xC8', '\xBC', '\xCD', '\xBA'};
}  // namespace

TFrame::TFrame(const TRect& bounds) : TView(bounds) {
  // The right and bottom edges follow the owner's, so the border keeps enclosing a resized window.
  growMode = gfGrowHiX | gfGrowHiY;
  eventMask |= evBroadcast | evMouseUp;
}

void TFrame::draw() {
  auto* w = dynamic_cast<TWindow*>(owner);
  const uchar flags = w != nullptr ? w->flags : 0;
  const bool active = (state & sfActive) != 0, dragging = (state & sfDragging) != 0;
  ushort cFrame, cTitle;
  if (!active) {
    cFrame = getColor(0x0101);
    cTitle = getColor(0x0002);
  } else if (dragging) {
    cFrame = getColor(0x0505);
    cTitle = getColor(0x0005);
  } else {
    cFrame = getColor(0x0503);
    cTitle = getColor(0x0004);
  }
  // The low byte colours the lines, the high byte the icons: 0x0503 asks for palette entry 3 for
  // lines and entry 5 for icons.
  const uchar frameAttr = static_cast<uchar>(cFrame & 0xFF), iconAttr = static_cast<uchar>(cFrame >> 8);
  const Lines& ln = (active && !dragging) ? dbl : single;
  const int width = size.x;
  if (width <= 0 || size.y <= 0) return;

  TDrawBuffer b;
  b.moveChar(0, ln.h, frameAttr, width);
  b.putChar(0, ln.tl);
  b.putChar(width - 1, ln.tr);
  if (w != nullptr) {
    // Cells left for the title: a window 40 wide with a close icon allows 40 - 10 - 6 = 24. A
    // title of 10 cells then starts at (40 - 10) / 2 = 15, with blanks at 14 and 25.
    int l = width - 10;
    if ((flags & (wfClose | wfZoom)) != 0) l -= 6;
    const char* title = w->getTitle(static_cast<short>(l));
    if (title != nullptr && *title != 0 && l > 0) {
      l = std::min(textWidth(title), l);
      const int i = (width - l) / 2;
      b.putChar(i - 1, ' ');
      b.moveText(i, title, static_cast<uchar>(cTitle & 0xFF), l);
      b.putChar(i + l, ' ');
    }
    if (w->number != wnNoNumber && w->number > 0 && w->number < 10) {
      // The digit stays left of the zoom icon: at width 40 it goes to column 33 and the icon to 35
      // through 37. Without the icon it takes column 37.
      const int i = (flags & wfZoom) != 0 ? 7 : 3;
      b.putChar(width - i, static_cast<char>('0' + w->number));
    }
    if (active && !dragging) {
      if ((flags & wfClose) != 0) {
        b.putChar(2, '[');
        b.putChar(3, '\xFE');
        b.putAttribute(3, iconAttr);
        b.putChar(4, ']');
      }
      if ((flags & wfZoom) != 0 && width >= 6) {
        TPoint minSize, maxSize;
        w->sizeLimits(minSize, maxSize);
        b.putChar(width - 5, '[');
        b.putChar(width - 4, w->size == maxSize ? '\x12' : '\x18');
        b.putAttribute(width - 4, iconAttr);
        b.putChar(width - 3, ']');
      }
    }
  }
  writeLine(0, 0, width, 1, b);

  b.moveChar(0, ' ', frameAttr, width);
  b.putChar(0, ln.v);
  b.putChar(width - 1, ln.v);
  writeLine(0, 1, width, size.y - 2, b);

  if (size.y >= 2) {
    b.moveChar(0, ln.h, frameAttr, width);
    b.putChar(0, ln.bl);
    b.putChar(width - 1, ln.br);
    if (active && !dragging && (flags & wfGrow) != 0 && width >= 2) {
      b.putChar(width - 2, '\xC4');
      b.putChar(width - 1, '\xD9');
      b.putAttribute(width - 2, iconAttr);
      b.putAttribute(width - 1, iconAttr);
    }
    writeLine(0, size.y - 1, width, 1, b);
  }
}

TPalette& TFrame::getPalette() const {
  static TPalette palette(cpFrame, sizeof(cpFrame) - 1);
  return palette;
}

void TFrame::handleEvent(TEvent& event) {
  TView::handleEvent(event);
  auto* w = dynamic_cast<TWindow*>(owner);
  if (w == nullptr || event.what != evMouseDown) return;
  const uchar flags = w->flags;
  const bool active = (state & sfActive) != 0;
  TPoint m = makeLocal(event.mouse.where);
  // Follows the mouse until mouseEvent ends the loop, then posts the command only if the last
  // position is on the icon, so sliding off before the release cancels it.
  auto trackIcon = [&](int x1, int x2, ushort command) {
    do {
      m = makeLocal(event.mouse.where);
    } while (mouseEvent(event, evMouseMove));
    if (m.y == 0 && m.x >= x1 && m.x <= x2) {
      TEvent e = makeCommandEvent(command, w);
      putEvent(e);
    }
    clearEvent(event);
  };
  auto drag = [&](uchar mode) {
    if (w->owner == nullptr) return;
    TRect limits = w->owner->getExtent();
    TPoint minSize, maxSize;
    w->sizeLimits(minSize, maxSize);
    w->dragView(event, static_cast<uchar>(w->dragMode | mode), limits, minSize, maxSize);
    clearEvent(event);
  };
  // Order matters on the top row of an active window: the close icon wins over a double click,
  // which zooms from the other columns, and only what is left starts a move.
  if (m.y == 0) {
    if (active && (flags & wfClose) != 0 && m.x >= 2 && m.x <= 4) {
      trackIcon(2, 4, cmClose);
    } else if (active && (flags & wfZoom) != 0 &&
               ((m.x >= size.x - 5 && m.x <= size.x - 3) || (event.mouse.eventFlags & meDoubleClick) != 0)) {
      if ((event.mouse.eventFlags & meDoubleClick) != 0) {
        TEvent e = makeCommandEvent(cmZoom, w);
        putEvent(e);
        clearEvent(event);
      } else {
        trackIcon(size.x - 5, size.x - 3, cmZoom);
      }
    } else if ((flags & wfMove) != 0) {
      drag(dmDragMove);
    }
  } else if (active && (flags & wfGrow) != 0 && m.x >= size.x - 2 && m.y >= size.y - 1) {
    drag(dmDragGrow);
  }
}

void TFrame::setState(ushort aState, bool enable) {
  // The base call comes first because draw picks colours and line style from the stored bits.
  TView::setState(aState, enable);
  if ((aState & (sfActive | sfDragging)) != 0) drawView();
}

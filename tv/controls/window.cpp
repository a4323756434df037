/*
 * Gives a group a frame, a title and the window commands for resizing, closing and zooming. Events
 * go to the subviews first, and handleEvent acts on what they leave. Changes in the owner's size
 * come through calcBounds, which refills the owner or keeps the window inside it. The frame
 * pointer refers to an inserted subview, so it is cleared before the subviews are torn down.
 */
#include "tv/controls/window.h"

#include <algorithm>

#include "tv/controls/scroll_bar.h"

TWindowInit::TWindowInit() : createFrame(&TWindow::initFrame) {}
TWindowInit::TWindowInit(TFrame* (*cFrame)(TRect)) : createFrame(cFrame) {}

TWindow::TWindow(const TRect& bounds, std::string_view aTitle, short aNumber)
    : TGroup(bounds), zoomRect(getBounds()), number(aNumber), title(aTitle) {
  state |= sfShadow;
  options |= ofSelectable | ofTopSelect;
  growMode = gfGrowAll | gfGrowRel;
  // The frame comes from a function pointer because a virtual call in a constructor would not
  // reach a derived class. A null pointer or a null result leaves the window without a frame.
  if (createFrame != nullptr && (frame = createFrame(getExtent())) != nullptr) insert(frame);
}

TWindow::~TWindow() = default;

void TWindow::calcBounds(TRect& bounds, TPoint delta) {
  // delta is the growth of the owner, whose size is already the new one: 100 by 30 less 20 by 5
  // gives the old 80 by 25.
  const TPoint oldRoom = owner->size - delta;
  const bool filled =
      origin.x <= 0 && origin.y <= 0 && origin.x + size.x >= oldRoom.x && origin.y + size.y >= oldRoom.y;
  if (filled && (growMode & (gfGrowAll | gfGrowRel)) == (gfGrowAll | gfGrowRel)) {
    // A window that filled its owner fills it again, also after a screen smaller than its least
    // size made it stand out (where scaling alone would leave it off its place).
    TPoint minLim, maxLim;
    sizeLimits(minLim, maxLim);
    bounds = TRect(0, 0, std::max(owner->size.x, minLim.x), std::max(owner->size.y, minLim.y));
    return;
  }
  TGroup::calcBounds(bounds, delta);
  keepInside(bounds);
}

void TWindow::keepInside(TRect& bounds) const {
  const TPoint room = owner->size;
  // Pulls the window left and up first, then right and down, so one too large for the owner keeps
  // its top left corner visible. In a room 80 wide, columns 70 to 90 become 60 to 80; a window 100
  // wide at 0 moves by -20 and back to 0.
  bounds.move(std::min(0, room.x - bounds.b.x), std::min(0, room.y - bounds.b.y));
  bounds.move(std::max(0, -bounds.a.x), std::max(0, -bounds.a.y));
}

void TWindow::close() {
  // valid can refuse the close, and then nothing changes. After destroy the object must not be
  // touched.
  if (valid(cmClose)) {
    frame = nullptr;
    destroy(this);
  }
}

TPalette& TWindow::getPalette() const {
  static TPalette blue(cpBlueWindow, sizeof(cpBlueWindow) - 1);
  static TPalette cyan(cpCyanWindow, sizeof(cpCyanWindow) - 1);
  static TPalette gray(cpGrayWindow, sizeof(cpGrayWindow) - 1);
  switch (palette) {
    case wpCyanWindow:
      return cyan;
    case wpGrayWindow:
      return gray;
    default:
      return blue;
  }
}

const char* TWindow::getTitle(short) {
  return title.c_str();
}

void TWindow::handleEvent(TEvent& event) {
  TGroup::handleEvent(event);
  if (event.what == evCommand) {
    switch (event.message.command) {
      case cmResize:
        if ((flags & (wfMove | wfGrow)) != 0 && owner != nullptr) {
          TRect limits = owner->getExtent();
          TPoint minSize, maxSize;
          sizeLimits(minSize, maxSize);
          dragView(event, static_cast<uchar>(dragMode | (flags & (wfMove | wfGrow))), limits, minSize,
                   maxSize);
          clearEvent(event);
        }
        break;
      case cmClose:
        // A null infoPtr addresses whichever window receives the command; otherwise it must name
        // this one.
        if ((flags & wfClose) != 0 && (event.message.infoPtr == nullptr || event.message.infoPtr == this)) {
          clearEvent(event);
          if ((state & sfModal) == 0) {
            close();
          } else {
            // A modal window is still in use by the execView that runs it, so it is not destroyed
            // here. cmCancel is posted for the modal loop to end on.
            TEvent e = makeCommandEvent(cmCancel);
            putEvent(e);
          }
        }
        break;
      case cmZoom:
        if ((flags & wfZoom) != 0 && (event.message.infoPtr == nullptr || event.message.infoPtr == this)) {
          zoom();
          clearEvent(event);
        }
        break;
      default:
        break;
    }
  } else if (event.what == evKeyDown) {
    switch (event.keyDown.keyCode) {
      case kbTab:
        focusNext(false);
        clearEvent(event);
        break;
      case kbShiftTab:
        focusNext(true);
        clearEvent(event);
        break;
      default:
        break;
    }
  } else if (event.what == evBroadcast && event.message.command == cmSelectWindowNum &&
             event.message.infoInt == number && number != wnNoNumber && (options & ofSelectable) != 0) {
    select();
    clearEvent(event);
  }
}

TFrame* TWindow::initFrame(TRect r) {
  return new TFrame(r);
}

void TWindow::setState(ushort aState, bool enable) {
  TGroup::setState(aState, enable);
  // The active state follows selection. The nested call carries just sfActive, so it does not
  // recurse further.
  if ((aState & sfSelected) != 0) setState(sfActive, enable);
}

void TWindow::sizeLimits(TPoint& min, TPoint& max) {
  TView::sizeLimits(min, max);
  // Replaces only the minimum; the maximum from TView stays and is what zoom grows to.
  min = minWinSize;
}

TScrollBar* TWindow::standardScrollBar(ushort aOptions) {
  const TRect r = getExtent();
  // The bars lie on the border, clear of the corners. In a window of 40 by 15 the vertical one
  // takes column 39, rows 1 to 13, and the horizontal one row 14, columns 2 to 37.
  TRect sr = (aOptions & sbVertical) != 0 ? TRect(r.b.x - 1, r.a.y + 1, r.b.x, r.b.y - 1)
                                          : TRect(r.a.x + 2, r.b.y - 1, r.b.x - 2, r.b.y);
  auto* s = new TScrollBar(sr);
  insert(s);
  // Post-processing hands the bar the keys that the focused view left unused.
  if ((aOptions & sbHandleKeyboard) != 0) s->options |= ofPostProcess;
  return s;
}

void TWindow::zoom() {
  TPoint minSize, maxSize;
  sizeLimits(minSize, maxSize);
  // The size alone tells whether the window is zoomed. The old bounds are saved before locate
  // changes them, so the next call can restore them.
  if (!(size == maxSize)) {
    zoomRect = getBounds();
    TRect r(0, 0, maxSize.x, maxSize.y);
    locate(r);
  } else {
    locate(zoomRect);
  }
}

void TWindow::shutDown() {
  frame = nullptr;
  TGroup::shutDown();
}

/*
 * Keeps delta equal to the values of the scroll bars and redraws when it changes. A bar's
 * broadcast leads through handleEvent to scrollDraw, which takes over the new values. Code that
 * changes both bars raises drawLock, so scrollDraw just sets drawFlag and checkDraw later draws
 * once.
 */
#include "tv/controls/scroller.h"

#include "tv/controls/scroll_bar.h"
#include "tv/core/palette.h"
#include "tv/platform/commands.h"
#include "tv/platform/event.h"

TScroller::TScroller(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar)
    : TView(bounds), hScrollBar(aHScrollBar), vScrollBar(aVScrollBar) {
  options |= ofSelectable;
  eventMask |= evBroadcast;
}

TPalette& TScroller::getPalette() const {
  static TPalette palette("\x06\x07", 2);
  return palette;
}

void TScroller::shutDown() {
  hScrollBar = nullptr;
  vScrollBar = nullptr;
  TView::shutDown();
}

// The new size must be set before setLimit, which derives the bar ranges from it. The pending flag
// is dropped because a full draw follows anyway.
void TScroller::changeBounds(const TRect& bounds) {
  setBounds(bounds);
  ++drawLock;
  setLimit(limit.x, limit.y);
  --drawLock;
  drawFlag = false;
  drawView();
}

void TScroller::checkDraw() {
  if (drawLock == 0 && drawFlag) {
    drawFlag = false;
    drawView();
  }
}

void TScroller::handleEvent(TEvent& event) {
  TView::handleEvent(event);
  // A missing bar is null and would match a broadcast with a null infoPtr, hence the last test.
  if (event.what == evBroadcast && event.message.command == cmScrollBarChanged &&
      (event.message.infoPtr == hScrollBar || event.message.infoPtr == vScrollBar) &&
      event.message.infoPtr != nullptr)
    scrollDraw();
}

void TScroller::scrollDraw() {
  TPoint d{hScrollBar != nullptr ? hScrollBar->value : 0, vScrollBar != nullptr ? vScrollBar->value : 0};
  if (d.x != delta.x || d.y != delta.y) {
    // Moves the cursor against the scroll so it stays on the same spot of the content: delta.y
    // going from 3 to 5 takes it two rows up.
    setCursor(cursor.x + delta.x - d.x, cursor.y + delta.y - d.y);
    delta = d;
    if (drawLock != 0)
      drawFlag = true;
    else
      drawView();
  }
}

void TScroller::scrollTo(int x, int y) {
  ++drawLock;
  if (hScrollBar != nullptr) hScrollBar->setValue(x);
  if (vScrollBar != nullptr) vScrollBar->setValue(y);
  --drawLock;
  // Without bars the scroller moves itself.
  if (hScrollBar == nullptr || vScrollBar == nullptr) {
    // An axis with a bar takes the bar's clamped value; one without takes the argument as given.
    TPoint d{hScrollBar != nullptr ? hScrollBar->value : x, vScrollBar != nullptr ? vScrollBar->value : y};
    if (d.x != delta.x || d.y != delta.y) {
      delta = d;
      drawFlag = true;
    }
  }
  checkDraw();
}

// With limit 100 and 20 rows the vertical bar gets range 0 to 80 and page step 19. If the content
// is smaller than the view the maximum is negative, and setParams raises it to 0.
void TScroller::setLimit(int x, int y) {
  limit.x = x;
  limit.y = y;
  ++drawLock;
  if (hScrollBar != nullptr)
    hScrollBar->setParams(hScrollBar->value, 0, x - size.x, size.x - 1, hScrollBar->arStep);
  if (vScrollBar != nullptr)
    vScrollBar->setParams(vScrollBar->value, 0, y - size.y, size.y - 1, vScrollBar->arStep);
  --drawLock;
  checkDraw();
}

void TScroller::showSBar(TScrollBar* bar) {
  if (bar == nullptr) return;
  // Both flags are needed; losing either one hides the bar.
  if ((state & (sfActive | sfSelected)) == (sfActive | sfSelected))
    bar->show();
  else
    bar->hide();
}

void TScroller::setState(ushort aState, bool enable) {
  TView::setState(aState, enable);
  if (aState & (sfActive | sfSelected)) {
    showSBar(hScrollBar);
    showSBar(vScrollBar);
  }
}

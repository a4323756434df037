/*
 * Fills the area behind the windows with a pattern and keeps the desktop in place when the screen
 * changes size. A desktop gets its background from a factory function while it is constructed, and
 * later uses that view as the mark for the back of the window order. Resizing works from margins
 * noted once, not from the previous bounds.
 */
#include "tv/app/desktop.h"

#include <algorithm>

TBackground::TBackground(const TRect& bounds, char aPattern) : TView(bounds), pattern(aPattern) {
  growMode = gfGrowHiX | gfGrowHiY;
}

void TBackground::draw() {
  TDrawBuffer b;
  b.moveChar(0, pattern, static_cast<uchar>(getColor(1)), size.x);
  writeLine(0, 0, size.x, size.y, b);
}

TPalette& TBackground::getPalette() const {
  static TPalette palette(cpBackground, sizeof(cpBackground) - 1);
  return palette;
}

TDeskInit::TDeskInit() : createBackground(&TDeskTop::initBackground) {}
TDeskInit::TDeskInit(TBackground* (*cBackground)(TRect)) : createBackground(cBackground) {}

TDeskTop::TDeskTop(const TRect& bounds) : TGroup(bounds) {
  growMode = gfGrowHiX | gfGrowHiY;
  makeBackground();
}

TDeskTop::TDeskTop(const TRect& bounds, TBackground* (*cBackground)(TRect)) : TGroup(bounds) {
  growMode = gfGrowHiX | gfGrowHiY;
  // Replaces the factory that the TDeskInit base holds; it must happen before makeBackground calls
  // it.
  createBackground = cBackground;
  makeBackground();
}

void TDeskTop::makeBackground() {
  if (createBackground != nullptr && (background = createBackground(getExtent())) != nullptr)
    insert(background);
}

void TDeskTop::calcBounds(TRect& bounds, TPoint delta) {
  if (!hasMargins_) {
    // The owner already has its new size here, so delta is taken off to get the old one. With an
    // owner of 80x25 and a desktop of 80x23 at row 1, the margins are 0, 1, 0 and 1.
    const TPoint oldRoom = owner->size - delta;
    margins_ = TRect(origin.x, origin.y, oldRoom.x - origin.x - size.x, oldRoom.y - origin.y - size.y);
    hasMargins_ = true;
  }
  const TPoint room = owner->size;
  bounds = TRect(margins_.a.x, margins_.a.y, std::max(margins_.a.x, room.x - margins_.b.x),
                 std::max(margins_.a.y, room.y - margins_.b.y));
}

void TDeskTop::handleEvent(TEvent& event) {
  TGroup::handleEvent(event);
  if (event.what != evCommand) return;
  switch (event.message.command) {
    case cmNext:
      // The focused view may refuse to let go. The command is cleared even then, so nobody else
      // acts on it.
      if (valid(cmReleasedFocus)) selectNext(false);
      clearEvent(event);
      break;
    case cmPrev:
      // Just in front of the background is behind all the other windows.
      if (valid(cmReleasedFocus) && current != nullptr) current->putInFrontOf(background);
      clearEvent(event);
      break;
    default:
      break;
  }
}

TBackground* TDeskTop::initBackground(TRect r) {
  return new TBackground(r, defaultBkgrnd);
}

void TDeskTop::shutDown() {
  // Cleared first, so that the pointer does not outlive the view that the group shuts down.
  background = nullptr;
  TGroup::shutDown();
}

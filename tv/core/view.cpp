/*
 * Gives a rectangle its place, state, colours, events and output. Moves and resizes go through
 * locate, which limits the size, applies the bounds and repaints what was uncovered; state changes
 * go through setState, which draws or informs the owner as needed. Output ends in writeCells,
 * which drops it while the view is not exposed or an owner is locked, and otherwise hands it to
 * the owner for clipping. Origins are relative to the owner, so colours, events and coordinates
 * are all resolved by climbing the chain of owners.
 */
#include "tv/core/view.h"

#include <bitset>
#include <climits>
#include <vector>

#include "tv/core/group.h"
#include "tv/platform/backend.h"

TView* TView::TheTopView = nullptr;
bool TView::showMarkers = false;
uchar TView::errorAttrValue = errorAttr;

namespace {
// Only commands below 256 can be disabled; higher ones are always enabled.
std::bitset<256> disabledCommands;
constexpr TPoint shadowSize{2, 1};

int range(int v, int lo, int hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}
}  // namespace

TView::TView(const TRect& bounds) {
  setBounds(bounds);
}

TView::~TView() {
  // remove() hides the view, which repaints what lay under it. The derived part is already gone
  // here, so the virtual calls on this view run TView's own versions.
  if (owner != nullptr) owner->remove(this);
  if (TheTopView == this) TheTopView = nullptr;
}

void TView::sizeLimits(TPoint& min, TPoint& max) {
  min = {0, 0};
  if (owner != nullptr)
    max = owner->size;
  else
    max = {INT_MAX, INT_MAX};
}

TRect TView::getBounds() const {
  return TRect(origin, origin + size);
}

TRect TView::getExtent() const {
  return TRect(0, 0, size.x, size.y);
}

TRect TView::getClipRect() const {
  TRect clip = getBounds();
  if (owner != nullptr) clip.intersect(owner->clip);
  // Moves the result from the owner's coordinates to the view's own.
  clip.move(-origin.x, -origin.y);
  return clip;
}

bool TView::mouseInView(TPoint mouse) const {
  return getExtent().contains(makeLocal(mouse));
}

bool TView::containsMouse(const TEvent& event) const {
  return (state & sfVisible) != 0 && mouseInView(event.mouse.where);
}

// Applies new bounds after forcing the size into sizeLimits, and writes the adjusted bounds back
// to the caller. The top left corner stays: with a minimum width of 16, columns 10 to 20 become 10
// to 26.
void TView::locate(TRect& bounds) {
  TPoint min, max;
  sizeLimits(min, max);
  bounds.b.x = bounds.a.x + range(bounds.b.x - bounds.a.x, min.x, max.x);
  bounds.b.y = bounds.a.y + range(bounds.b.y - bounds.a.y, min.y, max.y);
  TRect r = getBounds();
  if (!(bounds == r)) {
    changeBounds(bounds);
    if (owner != nullptr && (state & sfVisible) != 0) {
      // Without a shadow, repainting the old bounds is enough, since the view covers the new ones
      // itself. A shadow also falls outside the new bounds, so both areas are taken together and
      // widened by it.
      if ((state & sfShadow) != 0) {
        r.Union(bounds);
        r.b += shadowSize;
      }
      drawUnderRect(r, nullptr);
    }
  }
}

namespace {
void moveGrow(TView* v, TPoint p, TPoint s, const TRect& limits, TPoint minSize, TPoint maxSize, uchar mode) {
  // The size is settled first because the position limits below depend on it.
  s.x = range(s.x, minSize.x, maxSize.x);
  s.y = range(s.y, minSize.y, maxSize.y);
  // Keeps at least one column within the limits: for limits 0 to 80 and a width of 20, x may run
  // from -19 to 79.
  p.x = std::min(std::max(p.x, limits.a.x - s.x + 1), limits.b.x - 1);
  p.y = std::min(std::max(p.y, limits.a.y - s.y + 1), limits.b.y - 1);
  if ((mode & dmLimitLoX) != 0) p.x = std::max(p.x, limits.a.x);
  if ((mode & dmLimitLoY) != 0) p.y = std::max(p.y, limits.a.y);
  // Applied after the low limits, so a view larger than the limits lines up with the far edge: a
  // width of 100 in 0 to 80 gives x = -20.
  if ((mode & dmLimitHiX) != 0) p.x = std::min(p.x, limits.b.x - s.x);
  if ((mode & dmLimitHiY) != 0) p.y = std::min(p.y, limits.b.y - s.y);
  TRect r(p.x, p.y, p.x + s.x, p.y + s.y);
  v->locate(r);
}
}  // namespace

void TView::dragView(TEvent& event, uchar mode, TRect& limits, TPoint minSize, TPoint maxSize) {
  setState(sfDragging, true);
  if (event.what == evMouseDown) {
    if ((mode & dmDragMove) != 0) {
      // The distance from mouse to origin stays fixed during the drag: grabbed at 13 with the
      // origin at 10 it is -3, so a mouse at 20 puts the origin at 17.
      const TPoint p = origin - event.mouse.where;
      do {
        moveGrow(this, event.mouse.where + p, size, limits, minSize, maxSize, mode);
      } while (mouseEvent(event, evMouseMove));
    } else if ((mode & dmDragGrow) != 0) {
      // Works like the move, but holds the distance between the mouse and the size.
      const TPoint p = size - event.mouse.where;
      do {
        moveGrow(this, origin, event.mouse.where + p, limits, minSize, maxSize, mode);
      } while (mouseEvent(event, evMouseMove));
    }
  } else {
    // Keyboard: arrows move, shifted arrows resize, Enter keeps, Esc restores.
    const TRect saved = getBounds();
    for (;;) {
      keyEvent(event);
      TPoint p = origin, s = size;
      // Where growing is not allowed, a shifted arrow moves the view like a plain one.
      const bool grow = (event.keyDown.controlKeyState & kbShift) != 0 && (mode & dmDragGrow) != 0;
      const bool move = !grow && (mode & dmDragMove) != 0;
      switch (event.keyDown.keyCode) {
        case kbLeft:
          if (grow) --s.x;
          if (move) --p.x;
          break;
        case kbRight:
          if (grow) ++s.x;
          if (move) ++p.x;
          break;
        case kbUp:
          if (grow) --s.y;
          if (move) --p.y;
          break;
        case kbDown:
          if (grow) ++s.y;
          if (move) ++p.y;
          break;
        case kbEnter:
          setState(sfDragging, false);
          return;
        case kbEsc: {
          // locate may change its argument, so it gets a copy of the saved bounds.
          TRect r = saved;
          locate(r);
          setState(sfDragging, false);
          return;
        }
        default:
          break;
      }
      moveGrow(this, p, s, limits, minSize, maxSize, mode);
    }
  }
  setState(sfDragging, false);
}

// Works out the bounds for an owner whose size has just changed by delta. The view must have an
// owner, and the owner must already have its new size.
void TView::calcBounds(TRect& bounds, TPoint delta) {
  bounds = getBounds();
  auto grow = [&](int& i, int s, int d) {
    // s - d is the owner's old size. The edge is scaled in proportion and rounded by adding half
    // the divisor: 30 in an owner grown from 80 to 100 gives (3000 + 40) / 80 = 38.
    if ((growMode & gfGrowRel) != 0 && s - d > 0)
      i = (i * s + ((s - d) >> 1)) / (s - d);
    else
      i += d;
  };
  const int sx = owner->size.x, sy = owner->size.y;
  if ((growMode & gfGrowLoX) != 0) grow(bounds.a.x, sx, delta.x);
  if ((growMode & gfGrowHiX) != 0) grow(bounds.b.x, sx, delta.x);
  if ((growMode & gfGrowLoY) != 0) grow(bounds.a.y, sy, delta.y);
  if ((growMode & gfGrowHiY) != 0) grow(bounds.b.y, sy, delta.y);
  TPoint minLim, maxLim;
  sizeLimits(minLim, maxLim);
  // Growth may have broken the size limits; the far edge gives way and the near one stays.
  bounds.b.x = bounds.a.x + range(bounds.b.x - bounds.a.x, minLim.x, maxLim.x);
  bounds.b.y = bounds.a.y + range(bounds.b.y - bounds.a.y, minLim.y, maxLim.y);
  // A centred view is centred again in its owner's new size.
  if ((options & ofCenterX) != 0) bounds.move((sx - (bounds.b.x - bounds.a.x)) / 2 - bounds.a.x, 0);
  if ((options & ofCenterY) != 0) bounds.move(0, (sy - (bounds.b.y - bounds.a.y)) / 2 - bounds.a.y);
}

void TView::changeBounds(const TRect& bounds) {
  setBounds(bounds);
  drawView();
}

void TView::growTo(int x, int y) {
  TRect r(origin.x, origin.y, origin.x + x, origin.y + y);
  locate(r);
}

void TView::moveTo(int x, int y) {
  TRect r(x, y, x + size.x, y + size.y);
  locate(r);
}

void TView::setBounds(const TRect& bounds) {
  origin = bounds.a;
  size = bounds.b - bounds.a;
}

ushort TView::getHelpCtx() {
  if ((state & sfDragging) != 0) return hcDragging;
  return helpCtx;
}

bool TView::valid(ushort) {
  return true;
}

ushort TView::execute() {
  return cmCancel;
}

void TView::endModal(ushort command) {
  TView* t = TopView();
  // The test against this stops a group that is itself the top view, but not modal, from calling
  // itself without end.
  if (t != nullptr && t != this) t->endModal(command);
}

void TView::hide() {
  if ((state & sfVisible) != 0) setState(sfVisible, false);
}

void TView::show() {
  if ((state & sfVisible) == 0) setState(sfVisible, true);
}

void TView::draw() {
  TDrawBuffer b;
  b.moveChar(0, ' ', getColor(1), size.x);
  writeLine(0, 0, size.x, size.y, b);
}

namespace {
// The innermost locked owner of v, which then owes a redraw when it unlocks.
TGroup* lockedOwner(const TView* v) {
  // Starts at the owner, so a group's own lock does not count here; it holds back the subviews
  // when they draw.
  for (TGroup* g = v->owner; g != nullptr; g = g->owner)
    if (g->lockFlag != 0) return g;
  return nullptr;
}
}  // namespace

void TView::drawView() {
  // Tested before the lock, so a hidden view does not make its owner redraw later.
  if (!exposed()) return;
  if (TGroup* g = lockedOwner(this)) {
    g->drawPending = true;
    return;
  }
  draw();
}

// True only if the view and its owners are all visible and the topmost is the registered root. The
// sfExposed bit is not consulted.
bool TView::exposed() const {
  const TView* v = this;
  while (v != nullptr) {
    if ((v->state & sfVisible) == 0) return false;
    if (v->owner == nullptr) return TRootGroup::instance != nullptr && v == TRootGroup::instance;
    v = v->owner;
  }
  return false;
}

bool TView::focus() {
  bool result = true;
  if ((state & (sfSelected | sfModal)) == 0) {
    if (owner != nullptr) {
      // The owners take the focus first, from the outside in; a refusal at one level ends the
      // attempt.
      result = owner->focus();
      if (result) {
        // The view about to lose the focus is asked only if it has ofValidate, and can keep it by
        // returning false.
        TView* cur = owner->current;
        if (cur == nullptr || (cur->options & ofValidate) == 0 || cur->valid(cmReleasedFocus))
          select();
        else
          return false;
      }
    }
  }
  return result;
}

void TView::hideCursor() {
  setState(sfCursorVis, false);
}

void TView::drawHide(TView* lastView) {
  drawUnderView((state & sfShadow) != 0, lastView);
}

void TView::drawShow(TView* lastView) {
  drawView();
  if ((state & sfShadow) != 0) drawUnderView(true, lastView);
}

void TView::drawUnderRect(TRect& r, TView* lastView) {
  if (owner == nullptr) return;
  // The narrowed clip limits both which views are visited and which of their cells get through. It
  // must be widened again afterwards, or later drawing in the owner would be cut as well.
  owner->clip.intersect(r);
  owner->drawSubViews(nextView(), lastView);
  owner->clip = owner->getExtent();
}

void TView::drawUnderView(bool doShadow, TView* lastView) {
  TRect r = getBounds();
  if (doShadow) r.b += shadowSize;
  drawUnderRect(r, lastView);
}

ushort TView::dataSize() {
  return 0;
}
void TView::getData(void*) {}
void TView::setData(void*) {}

void TView::blockCursor() {
  setState(sfCursorIns, true);
}
void TView::normalCursor() {
  setState(sfCursorIns, false);
}
void TView::resetCursor() {}
void TView::setCursor(int x, int y) {
  cursor = {x, y};
}
void TView::showCursor() {
  setState(sfCursorVis, true);
}
void TView::drawCursor() {}

void TView::clearEvent(TEvent& event) {
  event.what = evNothing;
  // Records who handled the event; message() returns this pointer to the sender.
  event.message.infoPtr = this;
}

bool TView::eventAvail() {
  TEvent event;
  getEvent(event);
  // Looking takes the event out, so it has to be put back.
  if (event.what != evNothing) putEvent(event);
  return event.what != evNothing;
}

void TView::getEvent(TEvent& event) {
  // Requests climb to the top of the chain, and a view outside the root's tree turns to the root
  // itself. The test against this keeps the root from asking itself for ever.
  if (owner != nullptr)
    owner->getEvent(event);
  else if (TRootGroup::instance != nullptr && this != TRootGroup::instance)
    TRootGroup::instance->getEvent(event);
  else
    event.what = evNothing;
}

void TView::handleEvent(TEvent& event) {
  if (event.what == evMouseDown) {
    if ((state & (sfSelected | sfDisabled)) == 0 && (options & ofSelectable) != 0) {
      // The click that selects a view is used up unless ofFirstClick lets it through to the view's
      // own handler. It is also used up when the focus is refused.
      if (!focus() || (options & ofFirstClick) == 0) clearEvent(event);
    }
  }
}

void TView::putEvent(TEvent& event) {
  if (owner != nullptr)
    owner->putEvent(event);
  else if (TRootGroup::instance != nullptr && this != TRootGroup::instance)
    TRootGroup::instance->putEvent(event);
}

bool TView::mouseEvent(TEvent& event, ushort mask) {
  // Events that are neither in mask nor a button release are dropped while waiting. A release ends
  // the wait and gives false, which ends the drag loops.
  do {
    getEvent(event);
  } while ((event.what & (mask | evMouseUp)) == 0);
  return event.what != evMouseUp;
}

void TView::keyEvent(TEvent& event) {
  // Everything but key presses is dropped while waiting.
  do {
    getEvent(event);
  } while (event.what != evKeyDown);
}

bool TView::commandEnabled(ushort command) {
  // The range is tested first because bitset::test throws for a position outside the set.
  return command > 255 || !disabledCommands.test(command);
}
void TView::enableCommand(ushort command) {
  if (command <= 255) disabledCommands.reset(command);
}
void TView::disableCommand(ushort command) {
  if (command <= 255) disabledCommands.set(command);
}

TPalette& TView::getPalette() const {
  // An empty palette makes mapColor pass the number on unchanged. The object is shared by the
  // views that do not override this, so callers must not write to it.
  static TPalette empty;
  return empty;
}

// Each palette on the way up replaces the number by its entry: if the view's palette holds 3 at
// entry 5, colour 5 goes to the owner as 3. What is left at the top is the screen attribute. A
// number of 0, or one beyond a palette's size, ends in errorAttrValue.
uchar TView::mapColor(uchar color) {
  if (color == 0) return errorAttrValue;
  TView* cur = this;
  do {
    TPalette& p = cur->getPalette();
    if (p.size() != 0) {
      if (color > p.size()) return errorAttrValue;
      color = p[color];
      if (color == 0) return errorAttrValue;
    }
    cur = cur->owner;
  } while (cur != nullptr);
  return color;
}

ushort TView::getColor(ushort color) {
  ushort result = 0;
  // The high byte holds an optional second colour, as moveCStr uses for its hot text. A zero there
  // stays zero and does not become the error attribute.
  if ((color & 0xFF00) != 0) result = static_cast<ushort>(mapColor(static_cast<uchar>(color >> 8)) << 8);
  result |= mapColor(static_cast<uchar>(color & 0xFF));
  return result;
}

void TView::select() {
  if ((options & ofSelectable) == 0) return;
  // Such a view comes to the front as well; makeFirst then makes it current.
  if ((options & ofTopSelect) != 0)
    makeFirst();
  else if (owner != nullptr)
    owner->setCurrent(this, normalSelect);
}

void TView::setState(ushort aState, bool enable) {
  if (enable)
    state |= aState;
  else
    state &= static_cast<ushort>(~aState);
  // Without an owner only the bits change, which insert and remove rely on to carry visibility
  // across.
  if (owner == nullptr) return;
  // Compares the whole value, so a call with several bits at once changes them but takes none of
  // the steps below.
  switch (aState) {
    case sfVisible:
      // Comes before the drawing, so a shown view already has its exposed state when it is
      // painted.
      if ((owner->state & sfExposed) != 0) setState(sfExposed, enable);
      if (enable)
        drawShow(nullptr);
      else
        drawHide(nullptr);
      // Showing or hiding a selectable view makes the owner choose its current view again, the
      // frontmost that qualifies.
      if ((options & ofSelectable) != 0) owner->resetCurrent();
      break;
    case sfCursorVis:
    case sfCursorIns:
      drawCursor();
      break;
    case sfShadow:
      // Repaints the shadow's area in either direction, whether it now appears or goes.
      drawUnderView(true, nullptr);
      break;
    case sfFocused:
      resetCursor();
      message(owner, evBroadcast, enable ? cmReceivedFocus : cmReleasedFocus, this);
      break;
    default:
      break;
  }
}

void TView::writeCells(int x, int y, int count, const TCell* cells) {
  if (y < 0 || y >= size.y || count <= 0) return;
  if (x < 0) {
    // Skips the cells left of the view: x = -3 with count 10 starts at the fourth cell and writes
    // 7.
    cells -= x;
    count += x;
    x = 0;
  }
  count = std::min(count, size.x - x);
  if (count <= 0 || !exposed()) return;
  if (TGroup* g = lockedOwner(this)) {
    // The cells are not stored; the locked group draws everything afresh when it unlocks.
    g->drawPending = true;
    return;
  }
  // A group writing itself paints over its own subviews (a window writes inside its frame); only
  // views in front of it in its owners hide what it writes.
  if (owner == nullptr) {
    // exposed() has already shown that a view without an owner is the root here, so instance is
    // not null.
    if (!TRootGroup::instance->screenTooSmall())
      TBackend::current()->writeCells(x + origin.x, y + origin.y, cells, count);
    return;
  }
  owner->writeFrom(this, x + origin.x, y + origin.y, count, cells);
}

void TView::writeBuf(int x, int y, int w, int h, const TCell* buf) {
  for (int row = 0; row < h; ++row) writeCells(x, y + row, w, buf + row * w);
}

void TView::writeBuf(int x, int y, int w, int h, const TDrawBuffer& buf) {
  // A draw buffer holds one line: each row takes the next w cells of it.
  for (int row = 0; row < h && (row + 1) * w <= maxViewWidth; ++row)
    writeCells(x, y + row, w, buf.cells() + row * w);
}

void TView::writeChar(int x, int y, char c, uchar color, int count) {
  TDrawBuffer b;
  b.moveChar(0, c, mapColor(color), std::min(count, maxViewWidth));
  writeCells(x, y, std::min(count, maxViewWidth), b.cells());
}

void TView::writeLine(int x, int y, int w, int h, const TDrawBuffer& buf) {
  w = std::min(w, maxViewWidth);
  // Every row gets the same line, which is how draw() fills the whole view from one buffer.
  for (int row = 0; row < h; ++row) writeCells(x, y + row, w, buf.cells());
}

void TView::writeStr(int x, int y, std::string_view str, uchar color) {
  TDrawBuffer b;
  // Only the n cells that moveStr filled are written; the rest of the buffer was never set here.
  const int n = b.moveStr(0, str, mapColor(color));
  writeCells(x, y, n, b.cells());
}

TPoint TView::makeGlobal(TPoint source) const {
  TPoint p = source;
  // The view's own origin is included: (0, 0) of a view at (3, 2) in a window at (10, 5), itself
  // in an owner at (0, 0), gives (13, 7).
  for (const TView* v = this; v != nullptr; v = v->owner) p += v->origin;
  return p;
}

TPoint TView::makeLocal(TPoint source) const {
  TPoint p = source;
  for (const TView* v = this; v != nullptr; v = v->owner) p -= v->origin;
  return p;
}

TView* TView::nextView() const {
  // Stops at the back view, where the ring's own link would lead round to the front again.
  if (owner == nullptr || this == owner->last) return nullptr;
  return next;
}

TView* TView::prevView() const {
  if (owner == nullptr || this == owner->first()) return nullptr;
  return prev();
}

TView* TView::prev() const {
  // The links run one way only, so the predecessor is found by walking round the ring.
  const TView* p = this;
  while (p->next != nullptr && p->next != this) p = p->next;
  return const_cast<TView*>(p);
}

void TView::makeFirst() {
  if (owner == nullptr) return;
  putInFrontOf(owner->first());
  // Needed when the view was already in front: putInFrontOf then returns early without choosing a
  // current view.
  if ((options & ofSelectable) != 0 && owner->current != this && (state & sfVisible) != 0)
    owner->setCurrent(this, normalSelect);
}

void TView::putInFrontOf(TView* target) {
  if (owner == nullptr || target == this || target == nextView() ||
      (target != nullptr && target->owner != owner))
    return;
  // A hidden view only changes its place in the ring, as there is nothing to repaint.
  if ((state & sfVisible) == 0) {
    owner->removeView(this);
    owner->insertView(this, target);
    return;
  }
  // If the walk from target reaches this view, it is moving forward, and lastView stays the view
  // that was behind it. Otherwise it is moving back, and lastView becomes target. Either way, the
  // repaint stops before lastView.
  TView* lastView = nextView();
  TView* p = target;
  while (p != nullptr && p != this) p = p->nextView();
  if (p == nullptr) lastView = target;
  // The bit is cleared directly because hide() would repaint everything behind and choose the
  // current view again.
  state &= static_cast<ushort>(~sfVisible);
  // Moving back uncovers the views between the old place and target, so these are repainted before
  // the links change.
  if (lastView == target) drawHide(lastView);
  owner->removeView(this);
  owner->insertView(this, target);
  state |= sfVisible;
  // Moving forward needs the view itself drawn and its shadow cast on the views it has passed;
  // those from lastView on were already under it.
  if (lastView != target) drawShow(lastView);
  if ((options & ofSelectable) != 0) owner->resetCurrent();
}

TView* TView::TopView() {
  // While execView runs, its view is the answer for every caller; otherwise it is the nearest
  // modal view, starting with this one.
  if (TheTopView != nullptr) return TheTopView;
  TView* p = this;
  while (p != nullptr && (p->state & sfModal) == 0) p = p->owner;
  return p;
}

void TView::shutDown() {
  // Hidden beforehand so that remove() finds the view invisible and does not set sfVisible again.
  hide();
  if (owner != nullptr) owner->remove(this);
}

void* message(TView* receiver, ushort what, ushort command, void* infoPtr) {
  if (receiver == nullptr) return nullptr;
  TEvent event{};
  event.what = what;
  event.message.command = command;
  event.message.infoPtr = infoPtr;
  receiver->handleEvent(event);
  // A cleared event means that someone answered, and infoPtr then names who; null means that
  // nobody did.
  if (event.what == evNothing) return event.message.infoPtr;
  return nullptr;
}

/*
 * Holds subviews in a ring and makes them act as one view: events, state and size changes go down
 * to them, and the cells they write come up. The ring is reached through last, the back view,
 * whose next is the front one. Cells climb through writeFrom at each level, where views in front
 * cut them, until the root group passes them to the screen. Between lock and unlock, drawing is
 * only noted in drawPending. A modal view runs its own event loop, started by execView and stopped
 * by endModal.
 */
#include "tv/core/group.h"

#include <vector>

#include "tv/platform/backend.h"

TRootGroup* TRootGroup::instance = nullptr;

namespace {
constexpr TPoint shadowSize{2, 1};

struct Segment {
  int x1, x2;
  bool shadow;
};

// Removes [a, b) from the segments (cover) or marks it as shadowed.
void cut(std::vector<Segment>& segs, int a, int b, bool cover) {
  if (a >= b) return;
  std::vector<Segment> out;
  out.reserve(segs.size() + 2);
  for (const Segment& s : segs) {
    // Ranges are half open, so a segment that merely touches [a, b) is left whole.
    if (b <= s.x1 || a >= s.x2) {
      out.push_back(s);
      continue;
    }
    // Cutting [3, 6) out of [0, 10) leaves [0, 3) and [6, 10); for a shadow the middle [3, 6) is
    // kept too, marked dark.
    if (s.x1 < a) out.push_back({s.x1, a, s.shadow});
    if (!cover) out.push_back({std::max(s.x1, a), std::min(s.x2, b), true});
    if (b < s.x2) out.push_back({b, s.x2, s.shadow});
  }
  segs.swap(out);
}
}  // namespace

TGroup::TGroup(const TRect& bounds) : TView(bounds) {
  options |= ofSelectable | ofBuffered;
  eventMask = 0xFFFF;
  // The clip is in the group's own coordinates and normally spans all of it; drawUnderRect narrows
  // it for one repaint.
  clip = getExtent();
}

TGroup::~TGroup() {
  // Views still inserted are the group's: delete them without drawing.
  while (last != nullptr) {
    TView* p = last->next;
    removeView(p);
    // Cleared before the delete because the view's destructor calls remove() on its owner, which
    // would hide the view and draw.
    p->owner = nullptr;
    p->next = nullptr;
    delete p;
  }
}

void TGroup::shutDown() {
  // Hide the subviews without drawing, then destroy them; the group's own hide draws what lies under it.
  if (last != nullptr) {
    TView* p = last;
    do {
      p->state &= static_cast<ushort>(~sfVisible);
      p = p->next;
    } while (p != last);
  }
  // Event, help and selection code follow this pointer, which must not outlast the view it names.
  current = nullptr;
  while (last != nullptr) destroy(last->next);
  TView::shutDown();
}

namespace {

// Groups that the code opening a modal view holds locked wait for it in its loop; meanwhile they are
// drawn as they stand, so that a resize or a view moved over them shows them whole.
void releaseLocks(TGroup* g, std::vector<std::pair<TGroup*, uchar>>& held) {
  if (g->lockFlag != 0) {
    // The whole count is kept, not just the fact of a lock, because locks nest.
    held.emplace_back(g, g->lockFlag);
    g->lockFlag = 0;
  }
  for (TView* p = g->first(); p != nullptr; p = p->nextView())
    if (auto* sub = dynamic_cast<TGroup*>(p)) releaseLocks(sub, held);
}

}  // namespace

// Runs p as a modal view and returns the command that ended it. What it changes in p, in this
// group and in TheTopView is saved first and put back afterwards, so modal views can nest. A view
// without an owner is inserted for the run and taken out again, but not deleted.
ushort TGroup::execView(TView* p) {
  if (p == nullptr) return cmCancel;
  const ushort saveOptions = p->options;
  TGroup* saveOwner = p->owner;
  TView* saveTopView = TheTopView;
  TView* saveCurrent = current;
  TheTopView = p;
  // With ofSelectable off, showing p during the insert does not run resetCurrent, which would
  // choose the current view anew.
  p->options &= static_cast<ushort>(~ofSelectable);
  p->setState(sfModal, true);
  // enterSelect leaves sfSelected set on the previous current view, and leaveSelect below does not
  // set it again, so the two calls belong together.
  setCurrent(p, enterSelect);
  std::vector<std::pair<TGroup*, uchar>> held;
  // Comes before the insert, since under a locked owner p would only be noted as pending and not
  // drawn.
  if (TRootGroup::instance != nullptr) releaseLocks(TRootGroup::instance, held);
  if (saveOwner == nullptr) insert(p);
  const ushort retval = p->execute();
  // Puts the counts back so that the unlock() calls of the code that took the locks still balance.
  // The groups must therefore outlive the modal loop.
  for (auto [g, flag] : held) g->lockFlag = flag;
  if (saveOwner == nullptr) remove(p);
  setCurrent(saveCurrent, leaveSelect);
  p->setState(sfModal, false);
  p->options = saveOptions;
  TheTopView = saveTopView;
  return retval;
}

// The inner loop runs until endModal stores a command. valid() may then refuse it, in which case
// endState is cleared and the loop goes on.
ushort TGroup::execute() {
  do {
    endState = 0;
    do {
      TEvent e{};
      getEvent(e);
      handleEvent(e);
      if (e.what != evNothing) eventError(e);
    } while (endState == 0);
  } while (!valid(endState));
  return endState;
}

void TGroup::endModal(ushort command) {
  // Only a modal group keeps the command for its own loop; another group passes it on to the top
  // modal view.
  if ((state & sfModal) != 0)
    endState = command;
  else
    TView::endModal(command);
}

// Changes the links only, without drawing or checking. A null target puts p at the back.
void TGroup::insertView(TView* p, TView* target) {
  p->owner = this;
  if (target != nullptr) {
    // p goes in behind the target's predecessor. For the front view that is last, so p becomes the
    // new front while last stays as it is.
    target = target->prev();
    p->next = target->next;
    target->next = p;
  } else {
    if (last == nullptr)
      p->next = p;
    else {
      p->next = last->next;
      last->next = p;
    }
    last = p;
  }
}

void TGroup::remove(TView* p) {
  if (p == nullptr || p->owner != this) return;
  const ushort saveState = p->state;
  // Hidden while it still has an owner, so that the views behind it are repainted.
  p->hide();
  if (current == p) current = nullptr;
  removeView(p);
  p->owner = nullptr;
  p->next = nullptr;
  // Without an owner this only sets the bit again, so a later insert knows that the view is to be
  // shown.
  if ((saveState & sfVisible) != 0) p->show();
}

void TGroup::removeView(TView* p) {
  if (last == nullptr) return;
  TView* s = last;
  while (s->next != p) {
    // A full lap without meeting p means it is not in this ring.
    if (s->next == last) return;
    s = s->next;
  }
  s->next = p->next;
  // A view that is its own neighbour was the only one, so the ring becomes empty; otherwise the
  // predecessor becomes the back view.
  if (p == last) last = (p == p->next) ? nullptr : s;
  if (current == p) current = nullptr;
}

void TGroup::resetCurrent() {
  setCurrent(firstMatch(sfVisible, ofSelectable), normalSelect);
}

void TGroup::setCurrent(TView* p, selectMode mode) {
  if (current == p) return;
  // The lock gathers the redraws caused by the state changes below into one.
  lock();
  if ((state & sfFocused) != 0 && current != nullptr) current->setState(sfFocused, false);
  if (mode != enterSelect && current != nullptr) current->setState(sfSelected, false);
  if (mode != leaveSelect && p != nullptr) p->setState(sfSelected, true);
  if ((state & sfFocused) != 0 && p != nullptr) p->setState(sfFocused, true);
  // Assigned after the state changes, so handlers of the focus broadcasts still see the old view
  // as current.
  current = p;
  unlock();
}

namespace {
TView* findNext(TGroup* g, bool forwards) {
  TView* start = g->current;
  if (start == nullptr) return nullptr;
  TView* p = start;
  // Goes round the ring at most once; coming back to the start means that no other view qualifies.
  do {
    p = forwards ? p->next : p->prev();
  } while (!(((p->state & (sfVisible | sfDisabled)) == sfVisible) && (p->options & ofSelectable) != 0) &&
           p != start);
  return p != start ? p : nullptr;
}
}  // namespace

void TGroup::selectNext(bool forwards) {
  if (TView* p = findNext(this, forwards)) p->select();
}

bool TGroup::focusNext(bool forwards) {
  TView* p = findNext(this, forwards);
  // Having nowhere to go counts as success; false means that the focus change was refused.
  return p != nullptr ? p->focus() : true;
}

namespace {
// Takes a copy of the order, so that a callback may insert, remove or restack views without
// upsetting the walk. It holds plain pointers, so a view still ahead in it must stay alive.
std::vector<TView*> frontToBack(const TGroup* g) {
  std::vector<TView*> v;
  if (g->last == nullptr) return v;
  TView* p = g->last->next;
  for (;;) {
    v.push_back(p);
    if (p == g->last) break;
    p = p->next;
  }
  return v;
}
}  // namespace

TView* TGroup::firstThat(bool (*func)(TView*, void*), void* args) {
  for (TView* p : frontToBack(this))
    if (func(p, args)) return p;
  return nullptr;
}

TView* TGroup::firstThat(const std::function<bool(TView*)>& func) {
  for (TView* p : frontToBack(this))
    if (func(p)) return p;
  return nullptr;
}

void TGroup::forEach(void (*func)(TView*, void*), void* args) {
  for (TView* p : frontToBack(this)) func(p, args);
}

void TGroup::forEach(const std::function<void(TView*)>& func) {
  for (TView* p : frontToBack(this)) func(p);
}

void TGroup::insert(TView* p) {
  insertBefore(p, first());
}

void TGroup::insertBefore(TView* p, TView* target) {
  // A view that already has an owner is left there, and a target must belong to this group.
  if (p == nullptr || p->owner != nullptr || (target != nullptr && target->owner != this)) return;
  if ((p->options & ofCenterX) != 0) p->origin.x = (size.x - p->size.x) / 2;
  if ((p->options & ofCenterY) != 0) p->origin.y = (size.y - p->size.y) / 2;
  const ushort saveState = p->state;
  // Hidden before linking so that show() below is a real change of state, which draws the view and
  // updates the current one.
  p->hide();
  insertView(p, target);
  if ((saveState & sfVisible) != 0) p->show();
  if ((saveState & sfActive) != 0) p->setState(sfActive, true);
}

TView* TGroup::at(short index) const {
  // Insertion order: the view inserted first (at the back) is 0.
  std::vector<TView*> v = frontToBack(this);
  if (index < 0 || index >= static_cast<short>(v.size())) return nullptr;
  // Turns the front-to-back list round: of three views, index 0 is v[2]. indexOf does the reverse.
  return v[v.size() - 1 - index];
}

short TGroup::indexOf(TView* p) const {
  std::vector<TView*> v = frontToBack(this);
  for (std::size_t i = 0; i < v.size(); ++i)
    if (v[i] == p) return static_cast<short>(v.size() - 1 - i);
  return -1;
}

TView* TGroup::firstMatch(ushort aState, ushort aOptions) {
  for (TView* p : frontToBack(this))
    if ((p->state & aState) == aState && (p->options & aOptions) == aOptions) return p;
  return nullptr;
}

bool TGroup::matches(TView* p) {
  return p != nullptr && p->owner == this;
}

TView* TGroup::first() const {
  return last != nullptr ? last->next : nullptr;
}

void TGroup::changeBounds(const TRect& bounds) {
  const TPoint d{(bounds.b.x - bounds.a.x) - size.x, (bounds.b.y - bounds.a.y) - size.y};
  // With the size unchanged the subviews keep their places, since these are relative to the group.
  if (d.x == 0 && d.y == 0) {
    setBounds(bounds);
    clip = getExtent();
    drawView();
    return;
  }
  // The new size must be in place first, because calcBounds of the subviews reads it from their
  // owner and takes d off to get the old one.
  setBounds(bounds);
  clip = getExtent();
  lock();
  for (TView* p : frontToBack(this)) {
    TRect r;
    p->calcBounds(r, d);
    p->changeBounds(r);
  }
  // Set by hand so that unlock() repaints the group even if no subview asked to be drawn.
  drawPending = true;
  unlock();
}

ushort TGroup::dataSize() {
  ushort n = 0;
  for (TView* p : frontToBack(this)) n = static_cast<ushort>(n + p->dataSize());
  return n;
}

void TGroup::getData(void* rec) {
  std::vector<TView*> v = frontToBack(this);
  char* out = static_cast<char*>(rec);
  // Back to front, each view taking dataSize() bytes after the one before. setData walks the same
  // way, so both agree on the layout of the record.
  for (auto it = v.rbegin(); it != v.rend(); ++it) {
    (*it)->getData(out);
    out += (*it)->dataSize();
  }
}

void TGroup::setData(void* rec) {
  std::vector<TView*> v = frontToBack(this);
  char* in = static_cast<char*>(rec);
  for (auto it = v.rbegin(); it != v.rend(); ++it) {
    (*it)->setData(in);
    in += (*it)->dataSize();
  }
}

void TGroup::draw() {
  drawSubViews(first(), nullptr);
}

void TGroup::drawSubViews(TView* p, TView* bottom) {
  while (p != nullptr && p != bottom) {
    TView* nextP = p->nextView();
    const TRect r = p->getBounds();
    TRect shown = r;
    // The shadow counts as part of the view: one ending at (10, 5) is drawn if the clip touches
    // anything up to (12, 6).
    if ((p->state & sfShadow) != 0) shown.b += shadowSize;
    shown.intersect(clip);
    if (!shown.isEmpty()) p->drawView();
    p = nextP;
  }
}

void TGroup::redraw() {
  drawSubViews(first(), nullptr);
}

void TGroup::lock() {
  ++lockFlag;
}

void TGroup::unlock() {
  if (lockFlag == 0) return;
  // Only the outermost unlock draws, and only if something asked for it meanwhile.
  if (--lockFlag == 0 && drawPending) {
    drawPending = false;
    drawView();
  }
}

void TGroup::resetCursor() {}

void TGroup::eventError(TEvent& event) {
  if (owner != nullptr) owner->eventError(event);
}

ushort TGroup::getHelpCtx() {
  ushort h = hcNoContext;
  if (current != nullptr) h = current->getHelpCtx();
  if (h == hcNoContext) h = TView::getHelpCtx();
  return h;
}

namespace {
void doHandleEvent(TGroup* g, TView* p, TEvent& e) {
  // A handler called earlier in the same walk may have taken p out of the group.
  if (p == nullptr || p->owner != g) return;
  // Disabled views miss mouse, key and command events but still get broadcasts.
  if ((p->state & sfDisabled) != 0 && (e.what & (TGroup::positionalEvents | TGroup::focusedEvents)) != 0)
    return;
  switch (g->phase) {
    case phPreProcess:
      if ((p->options & ofPreProcess) == 0) return;
      break;
    case phPostProcess:
      if ((p->options & ofPostProcess) == 0) return;
      break;
    default:
      break;
  }
  if ((e.what & p->eventMask) != 0) p->handleEvent(e);
}

void handleAll(TGroup* g, TEvent& e) {
  for (TView* p : frontToBack(g)) {
    if (e.what == evNothing) return;
    doHandleEvent(g, p, e);
  }
}
}  // namespace

void TGroup::handleEvent(TEvent& event) {
  TView::handleEvent(event);
  if (event.what == evNothing) return;
  // Keys and commands go to the ofPreProcess views, then to the current view, then to the
  // ofPostProcess views, until one clears the event.
  if ((event.what & focusedEvents) != 0) {
    phase = phPreProcess;
    handleAll(this, event);
    phase = phFocused;
    if (event.what != evNothing) doHandleEvent(this, current, event);
    phase = phPostProcess;
    handleAll(this, event);
  } else {
    phase = phFocused;
    if ((event.what & positionalEvents) != 0) {
      // Only the frontmost visible view under the mouse gets the event, even if it does not use
      // it.
      TView* hit = nullptr;
      for (TView* p : frontToBack(this))
        if (p->containsMouse(event)) {
          hit = p;
          break;
        }
      doHandleEvent(this, hit, event);
    } else {
      handleAll(this, event);
    }
  }
  phase = phFocused;
}

void TGroup::setState(ushort aState, bool enable) {
  TView::setState(aState, enable);
  if ((aState & (sfActive | sfDragging)) != 0) {
    lock();
    for (TView* p : frontToBack(this)) p->setState(aState, enable);
    unlock();
  }
  if ((aState & sfFocused) != 0 && current != nullptr) current->setState(sfFocused, enable);
  if ((aState & sfExposed) != 0) {
    // Hidden views are passed over; they get sfExposed when they are shown.
    for (TView* p : frontToBack(this))
      if ((p->state & sfVisible) != 0) p->setState(sfExposed, enable);
  }
}

bool TGroup::valid(ushort command) {
  // Giving up focus concerns the current view alone, and only if it asks to validate.
  if (command == cmReleasedFocus) {
    if (current != nullptr && (current->options & ofValidate) != 0) return current->valid(command);
    return true;
  }
  for (TView* p : frontToBack(this))
    if (!p->valid(command)) return false;
  return true;
}

void TGroup::writeFrom(TView* child, int x, int y, int count, const TCell* cells) {
  TRect c = clip;
  c.intersect(getExtent());
  if (y < c.a.y || y >= c.b.y) return;
  int x1 = std::max(x, c.a.x), x2 = std::min(x + count, c.b.x);
  if (x1 >= x2) return;
  std::vector<Segment> segs{{x1, x2, false}};
  if (last != nullptr) {
    // Only views in front of child can hide it, so the walk stops at child.
    for (TView* p = last->next; p != child; p = p->next) {
      if ((p->state & sfVisible) != 0) {
        const int bx1 = p->origin.x, bx2 = p->origin.x + p->size.x;
        const int by1 = p->origin.y, by2 = p->origin.y + p->size.y;
        if (y >= by1 && y < by2) cut(segs, bx1, bx2, true);
        // A box over columns 5 to 14 and rows 2 to 5 darkens columns 15 and 16 on rows 3 to 5, and
        // columns 7 to 16 on row 6.
        if ((p->state & sfShadow) != 0) {
          if (y > by1 && y < by2)
            cut(segs, bx2, bx2 + shadowSize.x, false);
          else if (y >= by2 && y < by2 + shadowSize.y)
            cut(segs, bx1 + shadowSize.x, bx2 + shadowSize.x, false);
        }
      }
      if (segs.empty() || p == last) break;
    }
  }
  for (const Segment& s : segs) {
    // cells starts at column x: for a write at 4, a piece starting at 9 begins 5 cells in.
    const TCell* src = cells + (s.x1 - x);
    const int n = s.x2 - s.x1;
    if (s.shadow) {
      // The caller's cells are const, so the shadow is applied to a copy; the characters stay
      // readable.
      std::vector<TCell> dark(src, src + n);
      for (TCell& cell : dark) cell.attr = shadowAttr;
      forward(s.x1, y, n, dark.data());
    } else {
      forward(s.x1, y, n, src);
    }
  }
}

void TGroup::forward(int x, int y, int count, const TCell* cells) {
  // Adding the origin turns group coordinates into the owner's, where writeFrom clips again. A
  // tree whose top is not the registered root writes nothing.
  if (owner != nullptr)
    owner->writeFrom(this, x + origin.x, y + origin.y, count, cells);
  else if (this == TRootGroup::instance && !TRootGroup::instance->screenTooSmall())
    TBackend::current()->writeCells(x + origin.x, y + origin.y, cells, count);
}

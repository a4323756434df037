/*
 * Runs the application's root view: it sets up the screen, builds desktop, status line and menu
 * bar through replaceable factories, and feeds events to the views. getEvent is the heart of the
 * loop: it brings the screen up to date, waits for input, follows changes of the terminal size and
 * lets the status line see keys first. When the terminal cannot hold the open windows, a notice
 * takes the place of the views, and input other than Esc is dropped until they fit again. The
 * static pointers to the program and its three parts are set in build and cleared on the way down.
 */
#include "tv/app/program.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tv/app/desktop.h"
#include "tv/controls/menu_view.h"
#include "tv/controls/status_line.h"
#include "tv/controls/window.h"
#include "tv/data/memory.h"
#include "tv/platform/backend.h"
#include "tv/platform/keys.h"

TProgram* TProgram::application = nullptr;
TStatusLine* TProgram::statusLine = nullptr;
TMenuBar* TProgram::menuBar = nullptr;
TDeskTop* TProgram::deskTop = nullptr;
int TProgram::appPalette = apColor;

TProgInit::TProgInit()
    : createStatusLine(&TProgram::initStatusLine),
      createMenuBar(&TProgram::initMenuBar),
      createDeskTop(&TProgram::initDeskTop) {}

TProgInit::TProgInit(TStatusLine* (*cStatusLine)(TRect), TMenuBar* (*cMenuBar)(TRect),
                     TDeskTop* (*cDeskTop)(TRect))
    : createStatusLine(cStatusLine), createMenuBar(cMenuBar), createDeskTop(cDeskTop) {}

// The bounds start empty because the size is known only once build has started the backend.
TProgram::TProgram() : TRootGroup(TRect(0, 0, 0, 0)) {
  build();
}

TProgram::TProgram(TStatusLine* (*cStatusLine)(TRect), TMenuBar* (*cMenuBar)(TRect),
                   TDeskTop* (*cDeskTop)(TRect))
    : TRootGroup(TRect(0, 0, 0, 0)) {
  // The factories must be in place before build calls them.
  createStatusLine = cStatusLine;
  createMenuBar = cMenuBar;
  createDeskTop = cDeskTop;
  build();
}

void TProgram::build() {
  backend_ = TBackend::current();
  if (!backend_->init()) {
    std::fprintf(stderr, "The screen cannot be used: %s\n", backend_->initFailure());
    std::exit(1);
  }
  // Set before the factories run, so that the code they call can already find the program.
  application = this;
  instance = this;
  const TPoint s = backend_->screenSize();
  // At least one cell each way, even if the backend reports a size of 0.
  setBounds(TRect(0, 0, std::max(1, s.x), std::max(1, s.y)));
  clip = getExtent();
  // The program has no owner to select, focus or expose it, so it sets these flags itself.
  state = sfVisible | sfSelected | sfFocused | sfModal | sfExposed;
  options = 0;
  pending_.what = evNothing;
  // A factory may be null or return null; the program then goes without that view, and its pointer
  // stays null.
  if (createDeskTop != nullptr && (deskTop = createDeskTop(getExtent())) != nullptr) insert(deskTop);
  if (createStatusLine != nullptr && (statusLine = createStatusLine(getExtent())) != nullptr)
    insert(statusLine);
  if (createMenuBar != nullptr && (menuBar = createMenuBar(getExtent())) != nullptr) insert(menuBar);
  updateScreen();
}

TProgram::~TProgram() {
  // The statics are cleared only while they belong to this program; another one built since then
  // keeps its own.
  if (application == this) {
    statusLine = nullptr;
    menuBar = nullptr;
    deskTop = nullptr;
    application = nullptr;
    instance = nullptr;
  }
  // Subviews are deleted by the group without drawing; the screen is handed back first.
  if (backend_ != nullptr) backend_->done();
}

bool TProgram::canMoveFocus() {
  return deskTop == nullptr || deskTop->valid(cmReleasedFocus);
}

void TProgram::getEvent(TEvent& event) {
  // An event put back by putEvent comes first, without a wait or a new look at the screen size.
  if (pending_.what != evNothing) {
    event = pending_;
    pending_.what = evNothing;
  } else {
    // Shows the effect of the last event before waiting for the next one.
    updateScreen();
    const bool got = backend_->getEvent(event, idleWaitMs);
    const TPoint s = backend_->screenSize();
    // The size is compared after every wait, with or without an event, and before the test below,
    // so that tooSmall_ fits the terminal as it is now.
    if (s.x != size.x || s.y != size.y) setScreenSize(s.x, s.y);
    // Nothing the user cannot see may be pressed or clicked; Esc, which only backs out, still
    // closes what is open.
    if (got && tooSmall_ && (event.what & (evKeyDown | evMouse)) != 0 &&
        !(event.what == evKeyDown && event.keyDown.keyCode == kbEsc))
      event.what = evNothing;
    if (!got) {
      event.what = evNothing;
      idle();
    }
  }
  if (statusLine != nullptr) {
    // Every key press goes to the status line before any other view. A mouse press goes there only
    // if the status line is the frontmost view under the pointer, so a menu box lying over it
    // keeps its clicks.
    if ((event.what & evKeyDown) != 0 ||
        ((event.what & evMouseDown) != 0 && statusLine->containsMouse(event) &&
         firstThat([&](TView* p) { return p->containsMouse(event); }) == statusLine))
      statusLine->handleEvent(event);
  }
}

TPalette& TProgram::getPalette() const {
  static TPalette color(cpAppColor, sizeof(cpAppColor) - 1);
  return color;
}

void TProgram::handleEvent(TEvent& event) {
  if (event.what == evKeyDown) {
    const char c = getAltChar(event.keyDown.keyCode);
    // Alt-1 to Alt-9 select a window by number: Alt-3 sends the number 3 itself in the pointer
    // argument, not an address. If no window answers, the key goes on to the group as usual.
    if (c >= '1' && c <= '9' && canMoveFocus()) {
      if (message(deskTop, evBroadcast, cmSelectWindowNum,
                  reinterpret_cast<void*>(static_cast<intptr_t>(c - '0'))) != nullptr)
        clearEvent(event);
    }
  }
  TGroup::handleEvent(event);
  // Tested after the group, so that a view can take cmQuit first and keep the program running.
  if (event.what == evCommand && event.message.command == cmQuit) {
    endModal(cmQuit);
    clearEvent(event);
  }
}

void TProgram::idle() {
  if (statusLine != nullptr) statusLine->update();
}

// Leaves the top row to the menu bar and the bottom row to the status line: of 25 rows the desktop
// gets 23.
TDeskTop* TProgram::initDeskTop(TRect r) {
  r.a.y++;
  r.b.y--;
  return new TDeskTop(r);
}

TMenuBar* TProgram::initMenuBar(TRect r) {
  r.b.y = r.a.y + 1;
  return new TMenuBar(r, new TMenu());
}

TStatusLine* TProgram::initStatusLine(TRect r) {
  r.a.y = r.b.y - 1;
  return new TStatusLine(r, *new TStatusDef(0, 0xFFFF) + *new TStatusItem("~Alt-X~ Exit", kbAltX, cmQuit) +
                                *new TStatusItem({}, kbF10, cmMenu) + *new TStatusItem({}, kbAltF3, cmClose) +
                                *new TStatusItem({}, kbF5, cmZoom) +
                                *new TStatusItem({}, kbCtrlF5, cmResize));
}

// Takes over w in every case: it is either in the desktop and returned, or destroyed, and the
// result is null. The caller must not use w after a null result.
TWindow* TProgram::insertWindow(TWindow* w) {
  if (validView(w) != nullptr) {
    if (canMoveFocus() && deskTop != nullptr) {
      deskTop->insert(w);
      return w;
    }
    destroy(w);
  }
  return nullptr;
}

void TProgram::outOfMemory() {}

// There is room for one event: a second one put before the next getEvent replaces the first.
void TProgram::putEvent(TEvent& event) {
  pending_ = event;
}

void TProgram::run() {
  execute();
}

void TProgram::setScreenSize(int width, int height) {
  TRect r(0, 0, std::max(1, width), std::max(1, height));
  const TPoint need = neededSize();
  tooSmall_ = r.b.x < need.x || r.b.y < need.y;
  // The views are laid out for every size, so that they take their places again when it grows.
  changeBounds(r);
  // Forced, because the notice names the size and must be written again even if it was already
  // showing.
  updateFit(true);
}

// The smallest screen on which all that is open can be used. A view that cannot grow counts with
// its full size, others with their least size, and hidden ones not at all. A fixed window of 40x12
// between two one-row bars needs 40x14. With nothing open the result is 0x0, which always fits.
TPoint TProgram::neededSize() {
  TPoint need{0, 0};
  const auto take = [&need](TView* v, int rowsAround) {
    if ((v->state & sfVisible) == 0) return;
    TPoint least, most;
    v->sizeLimits(least, most);
    const TPoint n = v->growMode == 0 ? v->size : least;
    need.x = std::max(need.x, n.x);
    need.y = std::max(need.y, n.y + rowsAround);
  };
  const int bars =
      (menuBar != nullptr ? menuBar->size.y : 0) + (statusLine != nullptr ? statusLine->size.y : 0);
  if (deskTop != nullptr)
    for (TView* p = deskTop->first(); p != nullptr; p = p->nextView())
      if (dynamic_cast<TWindow*>(p) != nullptr) take(p, bars);
  // Menu boxes and other views over the whole screen, below the menu bar.
  for (TView* p = first(); p != nullptr; p = p->nextView())
    if (p != deskTop && p != menuBar && p != statusLine) take(p, menuBar != nullptr ? menuBar->size.y : 0);
  return need;
}

// Switches between the views and the notice. updateScreen calls it each time, since opening or
// closing a window changes the need without any change of the terminal.
void TProgram::updateFit(bool force) {
  const TPoint need = neededSize();
  const bool small = size.x < need.x || size.y < need.y;
  if (!small) {
    // The notice has overwritten the views, so they must all be drawn again.
    if (tooSmall_) {
      tooSmall_ = false;
      redraw();
    }
    return;
  }
  // The notice is already there; only a forced call writes it again.
  if (tooSmall_ && !force) return;
  tooSmall_ = true;
  // The notice goes straight to the backend, past the views, whose own contents stay as they are.
  std::vector<TCell> blank(static_cast<std::size_t>(size.x), TCell{U' ', 0x07});
  for (int y = 0; y < size.y; ++y) backend_->writeCells(0, y, blank.data(), size.x);
  const std::string text =
      "Terminal too small (" + std::to_string(size.x) + "x" + std::to_string(size.y) + ")";
  TDrawBuffer b;
  // The text is cut at the screen width, and n is the number of cells used. On 30x8 the notice
  // takes 25 cells and starts at column 2 of row 4.
  const int n = b.moveStr(0, text, 0x07, size.x);
  backend_->writeCells(std::max(0, (size.x - n) / 2), size.y / 2, b.cells(), n);
}

void TProgram::shutDown() {
  // Cleared before the group shuts down its views, so that code running meanwhile finds null and
  // not a dead view.
  statusLine = nullptr;
  menuBar = nullptr;
  deskTop = nullptr;
  TGroup::shutDown();
}

void TProgram::suspend() {
  // What has been drawn so far reaches the terminal before it is given up.
  updateScreen();
  backend_->suspend();
}

void TProgram::resume() {
  backend_->resume();
  redrawScreen();
}

void TProgram::redrawScreen() {
  redraw();
  // redraw may have painted over the notice, so it is put back if the screen is still too small.
  updateFit(true);
  updateScreen();
}

// Returns p if it can be used. Otherwise p is destroyed here and the result is null, so the caller
// must not destroy it again.
TView* TProgram::validView(TView* p) {
  if (p == nullptr) return nullptr;
  if (TVMemMgr::safetyPoolExhausted()) {
    destroy(p);
    outOfMemory();
    return nullptr;
  }
  if (!p->valid(cmValid)) {
    destroy(p);
    return nullptr;
  }
  return p;
}

namespace {
// True when no view in front of v (at any level) covers the point p of v's owner.
bool pointShown(const TView* v, TPoint p) {
  // Views before v in the list lie in front of it. Each round checks one level and then moves up
  // to the owner, until a view without an owner is reached.
  while (v->owner != nullptr) {
    const TGroup* g = v->owner;
    if (!g->getExtent().contains(p)) return false;
    for (TView* q = g->first(); q != nullptr && q != v; q = q->nextView())
      if ((q->state & sfVisible) != 0 && q->getBounds().contains(p)) return false;
    // Turns p from the coordinates inside g into those of g's owner, which the next round compares
    // with.
    p += g->origin;
    v = g;
  }
  return true;
}
}  // namespace

void TProgram::updateScreen() {
  updateFit(false);
  TView* v = this;
  // Follows the current views down to the innermost one, whose cursor is the one to show.
  while (auto* g = dynamic_cast<TGroup*>(v)) {
    if (g->current == nullptr) break;
    v = g->current;
  }
  bool shown = false;
  TPoint at{0, 0};
  // The cursor shows only if its view both wants it and has the focus, and if the position lies
  // inside the view. A window or menu lying over that cell hides it too, which pointShown finds
  // out.
  if (v != this && (v->state & (sfCursorVis | sfFocused)) == (sfCursorVis | sfFocused) && v->exposed() &&
      v->getExtent().contains(v->cursor)) {
    const TPoint local = v->cursor + v->origin;
    if (pointShown(v, local)) {
      shown = true;
      at = v->makeGlobal(v->cursor);
    }
  }
  // Set on every update, also to hide the cursor, for the view that showed it may be gone. The
  // notice is shown without a cursor.
  backend_->setCursor(at.x, at.y, shown && !tooSmall_, (v->state & sfCursorIns) != 0);
  backend_->flush();
}

TApplication::TApplication() : TProgram() {}

TApplication::TApplication(TStatusLine* (*cStatusLine)(TRect), TMenuBar* (*cMenuBar)(TRect),
                           TDeskTop* (*cDeskTop)(TRect))
    : TProgram(cStatusLine, cMenuBar, cDeskTop) {}

TApplication::~TApplication() = default;

void TApplication::suspend() {
  TProgram::suspend();
}

void TApplication::resume() {
  TProgram::resume();
}

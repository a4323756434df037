/*
 * Keeps lists of recently entered texts for the whole program and offers them in a popup list
 * beside an input line. THistory records the line's text, runs a THistoryWindow modally through
 * its owner and copies the chosen entry back; the viewer inside decides between cmOK and cmCancel.
 * The viewer reads the shared store by index each time, but sets its range once at construction,
 * so it relies on the list not changing while the window is open.
 */
#include "tv/controls/history.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>

#include "tv/controls/button.h"
#include "tv/controls/input_line.h"
#include "tv/controls/scroll_bar.h"
#include "tv/core/draw_buffer.h"
#include "tv/core/group.h"
#include "tv/core/palette.h"
#include "tv/platform/commands.h"
#include "tv/platform/event.h"
#include "tv/platform/keys.h"
#include "tv/platform/text_units.h"

namespace {

// Each list keeps its newest entries; older ones drop off.
constexpr std::size_t maxEntriesPerList = 64;

// The views hold ids as ushort but narrow them to uchar for this map, so ids 1 and 257 share a
// list.
std::map<uchar, std::deque<std::string>>& lists() {
  static std::map<uchar, std::deque<std::string>> l;
  return l;
}

}  // namespace

void historyAdd(uchar id, std::string_view str) {
  if (str.empty()) return;
  auto& l = lists()[id];
  auto it = std::find(l.begin(), l.end(), str);
  // Removing the duplicate first keeps texts unique: adding C to A, B, C gives C, A, B. The size
  // grows by at most one per call, so a single pop_back restores the limit.
  if (it != l.end()) l.erase(it);
  l.emplace_front(str);
  if (l.size() > maxEntriesPerList) l.pop_back();
}

int historyCount(uchar id) {
  auto it = lists().find(id);
  return it == lists().end() ? 0 : static_cast<int>(it->second.size());
}

std::string historyStr(uchar id, int index) {
  auto it = lists().find(id);
  if (it == lists().end() || index < 0 || index >= static_cast<int>(it->second.size())) return {};
  return it->second[static_cast<std::size_t>(index)];
}

void clearHistory() {
  lists().clear();
}

// The list.

THistoryViewer::THistoryViewer(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar,
                               ushort aHistoryId)
    : TListViewer(bounds, 1, aHScrollBar, aVScrollBar), historyId(aHistoryId) {
  setRange(historyCount(static_cast<uchar>(historyId)));
  // Entry 0 is what the input line already holds; offer the one before it.
  if (range > 1) focusItem(1);
  // With a widest entry of 30 cells in a viewer 20 wide, the bar runs from 0 to 13.
  if (hScrollBar != nullptr) hScrollBar->setRange(0, std::max(0, historyWidth() - size.x + 3));
}

TPalette& THistoryViewer::getPalette() const {
  static TPalette palette("\x06\x06\x07\x06\x06", 5);
  return palette;
}

// dest needs room for maxLen + 1 bytes, as the terminator follows up to maxLen copied ones.
void THistoryViewer::getText(char* dest, int item, int maxLen) {
  std::string s = historyStr(static_cast<uchar>(historyId), item);
  std::size_t n = std::min(s.size(), static_cast<std::size_t>(std::max(0, maxLen)));
  std::memcpy(dest, s.data(), n);
  dest[n] = '\0';
}

int THistoryViewer::historyWidth() const {
  int w = 0;
  for (int i = 0; i < historyCount(static_cast<uchar>(historyId)); ++i)
    w = std::max(w, textWidth(historyStr(static_cast<uchar>(historyId), i)));
  return w;
}

void THistoryViewer::handleEvent(TEvent& event) {
  if ((event.what == evMouseDown && (event.mouse.eventFlags & meDoubleClick)) ||
      (event.what == evKeyDown && event.keyDown.keyCode == kbEnter)) {
    endModal(cmOK);
    clearEvent(event);
  } else if ((event.what == evKeyDown && event.keyDown.keyCode == kbEsc) ||
             (event.what == evCommand && event.message.command == cmCancel)) {
    endModal(cmCancel);
    clearEvent(event);
  } else {
    TListViewer::handleEvent(event);
  }
}

// The window.

THistoryWindow::THistoryWindow(const TRect& bounds, ushort historyId) : TWindow(bounds, {}, wnNoNumber) {
  flags = wfClose;
  TRect r = getExtent();
  r.grow(-1, -1);
  TScrollBar* vBar = standardScrollBar(sbVertical | sbHandleKeyboard);
  TScrollBar* hBar = standardScrollBar(sbHorizontal | sbHandleKeyboard);
  viewer = new THistoryViewer(r, hBar, vBar, historyId);
  insert(viewer);
}

TPalette& THistoryWindow::getPalette() const {
  static TPalette palette("\x13\x13\x15\x18\x17\x13\x14", 7);
  return palette;
}

std::string THistoryWindow::getSelection() {
  return historyStr(static_cast<uchar>(viewer->historyId), viewer->focused);
}

// The icon.

THistory::THistory(const TRect& bounds, TInputLine* aLink, ushort aHistoryId)
    : TView(bounds), link(aLink), historyId(aHistoryId) {
  // Post-processing lets the icon see a Down key that the focused input line left unhandled.
  options |= ofPostProcess;
  eventMask |= evBroadcast;
}

TPalette& THistory::getPalette() const {
  static TPalette palette("\x16\x17", 2);
  return palette;
}

void THistory::shutDown() {
  link = nullptr;
  TView::shutDown();
}

void THistory::draw() {
  TDrawBuffer b;
  b.moveCStr(0, "\xDE~\x19~\xDD", getColor(0x0102));
  writeLine(0, 0, size.x, size.y, b);
}

void THistory::recordHistory(std::string_view s) {
  historyAdd(static_cast<uchar>(historyId), s);
}

THistoryWindow* THistory::initHistoryWindow(const TRect& bounds) {
  auto* w = new THistoryWindow(bounds, historyId);
  // Needs a non-null link; handleEvent has checked that before it calls here.
  w->helpCtx = link->helpCtx;
  return w;
}

void THistory::handleEvent(TEvent& event) {
  TView::handleEvent(event);
  if (link == nullptr) return;
  const bool open = event.what == evMouseDown ||
                    (event.what == evKeyDown && event.keyDown.keyCode == kbDown && (link->state & sfFocused));
  if (open) {
    clearEvent(event);
    link->focus();
    // The line may not get the focus, and then no list opens.
    if ((link->state & sfFocused) == 0 || owner == nullptr) return;
    // Recorded before the window is built, so that a non-empty current text is already entry 0
    // there.
    recordHistory(link->data);
    // A line at (10,5)-(30,6) gives (9,4)-(31,12) when the owner is large enough. Shrinking the
    // bottom after the clip keeps the owner's last row uncovered.
    TRect r = link->getBounds();
    r.a.x--;
    r.b.x++;
    r.b.y += 7;
    r.a.y--;
    TRect extent = owner->getExtent();
    r.intersect(extent);
    r.b.y--;
    THistoryWindow* w = initHistoryWindow(r);
    ushort c = owner->execView(w);
    // The selection is read through the window's viewer, so it must be fetched before the window
    // is destroyed.
    if (c == cmOK) {
      link->setText(w->getSelection());
      link->drawView();
    }
    TObject::destroy(w);
  } else if (event.what == evBroadcast) {
    // A focus loss counts only for the linked line, while cmRecordHistory makes each icon that
    // receives it record.
    if ((event.message.command == cmReleasedFocus && event.message.infoPtr == link) ||
        event.message.command == cmRecordHistory)
      recordHistory(link->data);
  }
}

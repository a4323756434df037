/*
 * Plays a scripted session against a grid of cells in memory. The push functions queue steps,
 * getEvent() hands them out one at a time with an empty poll before each, and the views' output
 * lands in the grid, where cell(), text() and rowOf() read it back. Callbacks sit in the same
 * queue, so a test can inspect the screen at an exact point between two events.
 */
#include "tv/platform/headless_backend.h"

#include <cstdio>
#include <cstdlib>

#include "text/utf8.h"
#include "tv/platform/commands.h"
#include "tv/platform/keys.h"

// cells_ is sized from the clamped members, which works because width_ and height_ are declared
// before it. At least one cell exists even for a size of 0.
THeadlessBackend::THeadlessBackend(int width, int height)
    : width_(std::max(1, width)), height_(std::max(1, height)), cells_(width_ * height_) {}

void THeadlessBackend::writeCells(int x, int y, const TCell* cells, int count) {
  if (y < 0 || y >= height_) return;
  for (int k = 0; k < count; ++k) {
    const int cx = x + k;
    if (cx >= 0 && cx < width_) cells_[y * width_ + cx] = cells[k];
  }
  // As a terminal does: a wide character whose other half was written over is blanked.
  TCell* row = &cells_[y * width_];
  // Only the two borders of the written span can split a pair, so the cells on both sides of each
  // are checked. A narrow character written at 4 over a wide one in 4 and 5 leaves a lone right
  // half at 5, which becomes a blank.
  for (const int edge : {std::max(0, x), std::min(width_, x + count)}) {
    for (int cx = std::max(0, edge - 1); cx <= edge && cx < width_; ++cx) {
      const bool lead = isWideChar(row[cx].ch);
      const bool tail = row[cx].ch == cellContinuation;
      const bool nextIsTail = cx + 1 < width_ && row[cx + 1].ch == cellContinuation;
      const bool prevIsLead = cx > 0 && isWideChar(row[cx - 1].ch);
      if ((lead && !nextIsTail) || (tail && !prevIsLead)) row[cx].ch = U' ';
    }
  }
}

void THeadlessBackend::setCursor(int x, int y, bool visible, bool) {
  cursor_ = {x, y};
  cursorVisible_ = visible;
}

TCell THeadlessBackend::cell(int x, int y) const {
  // Positions outside the grid read as a default blank, so text() may run past the edge and pads
  // with spaces.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  return cells_[y * width_ + x];
}

std::string THeadlessBackend::text(int x, int y, int len) const {
  std::string out;
  // Right halves are skipped, so a wide character appears once and the result can hold fewer
  // characters than len.
  for (int k = 0; k < len; ++k)
    if (cell(x + k, y).ch != cellContinuation) mura::text::appendUtf8(out, cell(x + k, y).ch);
  return out;
}

std::string THeadlessBackend::rowText(int y) const {
  return text(0, y, width_);
}

int THeadlessBackend::rowOf(std::string_view wanted) const {
  for (int y = 0; y < height_; ++y)
    if (rowText(y).find(wanted) != std::string::npos) return y;
  return -1;
}

void THeadlessBackend::pushKey(ushort keyCode, ushort controlKeyState) {
  script_.push_back({makeKeyEvent(keyCode, controlKeyState), {}});
}

void THeadlessBackend::pushText(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    // At least one byte is consumed each time, so the loop ends even if the sequence length comes
    // back as 0.
    const std::size_t n = std::max<std::size_t>(1, mura::text::sequenceLength(text, i));
    script_.push_back({makeCharEvent(mura::text::codePointAt(text, i, n)), {}});
    i += n;
  }
}

void THeadlessBackend::pushMouse(TPoint where, uchar buttons, bool doubleClick) {
  TEvent e{};
  e.mouse.where = where;
  if (buttons == 0) {
    e.what = evMouseMove;
    script_.push_back({e, {}});
    return;
  }
  e.what = evMouseDown;
  e.mouse.buttons = buttons;
  e.mouse.eventFlags = doubleClick ? meDoubleClick : 0;
  script_.push_back({e, {}});
  // The same event is reused for the release, which keeps the position of the press.
  e.what = evMouseUp;
  e.mouse.buttons = 0;
  e.mouse.eventFlags = 0;
  script_.push_back({e, {}});
}

void THeadlessBackend::pushEvent(const TEvent& event) {
  script_.push_back({event, {}});
}

void THeadlessBackend::pushCommand(ushort command) {
  script_.push_back({makeCommandEvent(command), {}});
}

void THeadlessBackend::pushCallback(std::function<void()> fn) {
  Step s{};
  s.event.what = evNothing;
  s.callback = std::move(fn);
  script_.push_back(std::move(s));
}

void THeadlessBackend::resize(int width, int height) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  // The old contents are dropped; the application has to draw again.
  cells_.assign(width_ * height_, TCell{});
}

bool THeadlessBackend::getEvent(TEvent& event, int) {
  // Between two events the loop sees one empty poll, as it would between real key strokes, so
  // idle work (the status line following the focus) runs before every event.
  if (gap_) {
    gap_ = false;
    return false;
  }
  if (!script_.empty()) {
    // The step is taken off the queue before its callback runs, so the callback can push further
    // steps.
    Step s = std::move(script_.front());
    script_.pop_front();
    gap_ = true;
    if (s.callback) {
      s.callback();
      // A callback yields no event, and with gap_ set the next poll is empty as well.
      return false;
    }
    event = s.event;
    return true;
  }
  // The count is not reset when new steps are pushed. Answer 1 is Esc, answer 2 is cmQuit, and the
  // request after answer 10000 aborts.
  if (++exhausted_ > maxExhaustedAnswers) {
    std::fprintf(stderr, "headless back end: the program did not end after %d answers to an empty script\n",
                 maxExhaustedAnswers);
    std::abort();
  }
  gap_ = true;
  event = (exhausted_ % 2 == 1) ? makeKeyEvent(kbEsc) : makeCommandEvent(cmQuit);
  return true;
}

THeadlessBackend& installHeadlessBackend(int width, int height) {
  auto b = std::make_unique<THeadlessBackend>(width, height);
  // The reference is taken before ownership moves; it stays valid until another back end is
  // installed.
  THeadlessBackend& ref = *b;
  TBackend::install(std::move(b));
  return ref;
}

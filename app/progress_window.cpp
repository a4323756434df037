#include "app/progress_window.h"

#include <string>

#include "store/clock.h"
#include "tv/platform/backend.h"

namespace {

TProgressWindow::Clock progressClock = &mura::store::steadyMilliseconds;

}  // namespace

void TProgressWindow::setClock(Clock clock) {
  progressClock = clock != nullptr ? clock : &mura::store::steadyMilliseconds;
}

TProgressWindow::TProgressWindow(std::string_view title)
    : TDialog(TRect(1, 1, static_cast<int>(title.size()) + 12, 4), title),
      countColumn_((static_cast<int>(title.size()) + 10) / 2 - 2),
      redrawnAt_(progressClock()) {
  flags = 0;
  options |= ofCentered;
}

// The frame first, then the count in row 1 in the window's colour 1.
void TProgressWindow::draw() {
  TDialog::draw();
  writeStr(countColumn_, 1, std::to_string(counter), static_cast<uchar>(getColor(1)));
  drawnCount_ = counter;
}

void TProgressWindow::advance() {
  ++counter;
  const std::int64_t now = progressClock();
  if (now - redrawnAt_ < redrawInterval) return;
  redrawnAt_ = now;
  redraw();
}

void TProgressWindow::finish() {
  if (drawnCount_ != counter) redraw();
}

// The work that advances the count blocks the event loop, so the count goes to the terminal now.
void TProgressWindow::redraw() {
  drawView();
  TBackend::current()->flush();
}

#include "app/progress_window.h"

#include <string>

#include "tv/backend.h"

TProgressWindow::TProgressWindow(std::string_view title)
    : TDialog(TRect(1, 1, static_cast<int>(title.size()) + 12, 4), title),
      countColumn_((static_cast<int>(title.size()) + 10) / 2 - 2) {
  flags = 0;
  options |= ofCentered;
}

// The frame first, then the count in row 1 in the window's colour 1.
void TProgressWindow::draw() {
  TDialog::draw();
  writeStr(countColumn_, 1, std::to_string(counter), static_cast<uchar>(getColor(1)));
}

// The work that advances the count blocks the event loop, so the count goes to the terminal now.
void TProgressWindow::advance() {
  ++counter;
  drawView();
  TBackend::current()->flush();
}

#include "app/progress_window.h"

#include <string>

TProgressWindow::TProgressWindow(std::string_view title)
    : TDialog(TRect(1, 1, static_cast<int>(title.size()) + 12, 4), title),
      countColumn_((static_cast<int>(title.size()) + 10) / 2 - 2) {
  flags = 0;
  options |= ofCentered;
}

void TProgressWindow::draw() {
  TDialog::draw();
  writeStr(countColumn_, 1, std::to_string(counter), 1);
}

void TProgressWindow::advance() {
  ++counter;
  drawView();
}

#include "app/progress_window.h"

#include <string>

#include "tv/backend.h"

// The count in row 1 of the window, in the window's colour 1. It is a view of its own because the
// window's frame covers the window's whole area and would hide the window's own writing.
class TProgressWindow::Count : public TView {
 public:
  Count(const TRect& bounds, const long long& counter) : TView(bounds), counter_(counter) {}
  void draw() override {
    TDrawBuffer line;
    const auto color = static_cast<uchar>(getColor(1));
    line.moveChar(0, ' ', color, size.x);
    line.moveStr(0, std::to_string(counter_), color);
    writeLine(0, 0, size.x, 1, line);
  }

 private:
  const long long& counter_;
};

TProgressWindow::TProgressWindow(std::string_view title)
    : TDialog(TRect(1, 1, static_cast<int>(title.size()) + 12, 4), title) {
  flags = 0;
  options |= ofCentered;
  const int column = (static_cast<int>(title.size()) + 10) / 2 - 2;
  count_ = new Count(TRect(column, 1, size.x - 1, 2), counter);
  insert(count_);
}

// The work that advances the count blocks the event loop, so the count goes to the terminal now.
void TProgressWindow::advance() {
  ++counter;
  count_->drawView();
  TBackend::current()->flush();
}

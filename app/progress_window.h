#pragma once
// A window that counts the items of a slow job (directories of an analysis, records of a log scan).
// The caller inserts it into the desktop, calls advance once per item, finish when the job is done,
// and destroys it.
//
// The count reaches the terminal at most once per redrawInterval, so that counting costs nothing
// beside the work however small the items are; finish shows the last count.
#include <cstdint>
#include <string_view>

#include "tv/controls/dialog.h"

class TProgressWindow : public TDialog {
 public:
  // Milliseconds of a clock that never goes back.
  using Clock = std::int64_t (*)();
  static constexpr std::int64_t redrawInterval = 50;

  explicit TProgressWindow(std::string_view title);
  void draw() override;
  // One more item: the count is redrawn when redrawInterval has passed since the last redraw.
  void advance();
  // The last count, drawn now unless it is shown already.
  void finish();

  // Tests: the clock of every progress window; nullptr gives back the steady clock.
  static void setClock(Clock clock);

  // Wide: an analysis of a real tree passes 32767 directories, and the count must stay true.
  long long counter = 0;

 private:
  void redraw();

  int countColumn_;
  std::int64_t redrawnAt_;
  long long drawnCount_ = -1;
};

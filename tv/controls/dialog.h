#pragma once
// A modal window with the gray dialog palette: Esc gives cmCancel, Enter presses the default button,
// cmOK, cmCancel, cmYes and cmNo end its modal run.
#include <climits>

#include "tv/controls/window.h"

constexpr short dpBlueDialog = 0;
constexpr short dpCyanDialog = 1;
constexpr short dpGrayDialog = 2;

class TDialog : public TWindow {
 public:
  TDialog(const TRect& bounds, std::string_view aTitle);
  // A null title is taken as none.
  TDialog(const TRect& bounds, const char* aTitle)
      : TDialog(bounds, std::string_view(aTitle != nullptr ? aTitle : "")) {}

  // A dialog that does not grow keeps its size and its place relative to the centre of its owner.
  void calcBounds(TRect& bounds, TPoint delta) override;
  TPalette& getPalette() const override;
  void handleEvent(TEvent& event) override;
  bool valid(ushort command) override;

 private:
  TPoint centreOffset_{0, 0};
  TPoint placedAt_{INT_MIN, INT_MIN};  // where the last resize put the dialog
};

#pragma once
// A modal window with the gray dialog palette: Esc gives cmCancel, Enter presses the default button,
// cmOK, cmCancel, cmYes and cmNo end its modal run.
#include "tv/window.h"

constexpr short dpBlueDialog = 0;
constexpr short dpCyanDialog = 1;
constexpr short dpGrayDialog = 2;

class TDialog : public TWindow {
 public:
  TDialog(const TRect& bounds, std::string_view aTitle);
  // A null title is taken as none.
  TDialog(const TRect& bounds, const char* aTitle)
      : TDialog(bounds, std::string_view(aTitle != nullptr ? aTitle : "")) {}

  TPalette& getPalette() const override;
  void handleEvent(TEvent& event) override;
  bool valid(ushort command) override;
};

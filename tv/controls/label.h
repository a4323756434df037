#pragma once
// The caption of another view: its "~x~" hot letter (Alt+letter, or the plain letter in a dialog
// while no input line has the focus) or a click focuses the linked view, and it is highlighted while
// that view has the focus.
#include <string>
#include <string_view>

#include "tv/controls/static_text.h"

class TLabel : public TStaticText {
 public:
  TLabel(const TRect& bounds, std::string_view aText, TView* aLink);

  void draw() override;
  void handleEvent(TEvent& event) override;
  TPalette& getPalette() const override;
  void shutDown() override;

  TView* link;
  bool light = false;

 protected:
  void focusLink(TEvent& event);
};

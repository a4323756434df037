#pragma once
// A fixed text. Words wrap at the view's width; "\n" breaks a line; a line that begins with the
// character 3 is centred (up to the next "\n", over all the rows it wraps into).
#include <string>
#include <string_view>

#include "tv/view.h"

class TStaticText : public TView {
 public:
  TStaticText(const TRect& bounds, std::string_view aText);

  void draw() override;
  TPalette& getPalette() const override;
  virtual void getText(std::string& dest) const;
  // Into a char buffer of maxLen bytes: at most maxLen - 1 bytes and a terminator.
  void getText(char* dest, int maxLen) const;

 protected:
  std::string text;
};

#pragma once
// A fixed text. Words wrap at the view's width; "\n" breaks a line; a line that begins with the
// character 3 is centred (up to the next "\n", over all the rows it wraps into).
#include <string>
#include <string_view>
#include <vector>

#include "tv/core/view.h"

// One row of a wrapped text: its characters and the blanks before them.
struct TTextRow {
  std::string text;
  int indent = 0;
};
// Every row the text takes at the given width, also those below a view's last row.
std::vector<TTextRow> wrapStaticText(std::string_view text, int width);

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

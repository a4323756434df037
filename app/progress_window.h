#pragma once
// A window that counts the items of a slow job (directories of an analysis, records of a log scan).
// The caller inserts it into the desktop, calls advance once per item and destroys it at the end.
#include <string_view>

#include "tv/dialog.h"

class TProgressWindow : public TDialog {
 public:
  explicit TProgressWindow(std::string_view title);
  void draw() override;
  // One more item: the count is redrawn at once.
  void advance();

  // Wide: an analysis of a real tree passes 32767 directories, and the count must stay true.
  long long counter = 0;

 private:
  int countColumn_;
};

#pragma once
// A one-line text field. maxLen counts the terminator of the char buffer it transfers: the text holds at
// most maxLen - 1 bytes, and getData/setData copy a buffer of maxLen bytes (dataSize()). Gaining the
// focus selects the whole text, so typing replaces it; Shift with the cursor keys extends the selection.
#include <string>

#include "tv/core/view.h"

class TInputLine : public TView {
 public:
  TInputLine(const TRect& bounds, int aMaxLen);

  void draw() override;
  void handleEvent(TEvent& event) override;
  void setState(ushort aState, bool enable) override;
  TPalette& getPalette() const override;
  ushort dataSize() override;
  void getData(void* rec) override;
  void setData(void* rec) override;

  void selectAll(bool enable);
  // Replaces the text (cut to maxLen - 1 bytes) and selects it.
  void setText(std::string_view s);

  std::string data;
  int maxLen;
  int curPos = 0;
  int firstPos = 0;
  int selStart = 0;
  int selEnd = 0;

 protected:
  bool canScroll(int delta) const;
  void adjustFirstPos();
  void deleteSelection();
  int prevUnit(int pos) const;
  int nextUnit(int pos) const;
  int cellsBetween(int from, int to) const;
  int byteAtCell(int cell) const;
};

#pragma once
// Input line histories. Every list is named by an id and shared by all input lines of the program that
// use that id. The newest entry is number 0; adding a text that is already there moves it to the front.
//
// THistory is the small down-arrow icon beside an input line: a click, or Down in the input line, opens
// the list of its id under the line; choosing an entry puts it into the line. The line's text is
// recorded when it loses the focus and when a button of the dialog is pressed.
#include <string>
#include <string_view>

#include "tv/controls/list_viewer.h"
#include "tv/controls/window.h"
#include "tv/core/view.h"

class TInputLine;

void historyAdd(uchar id, std::string_view str);
int historyCount(uchar id);
// Entry index of list id (0 newest), or "" when there is none.
std::string historyStr(uchar id, int index);
void clearHistory();

class THistoryViewer : public TListViewer {
 public:
  THistoryViewer(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar, ushort aHistoryId);

  TPalette& getPalette() const override;
  void getText(char* dest, int item, int maxLen) override;
  void handleEvent(TEvent& event) override;
  int historyWidth() const;

  ushort historyId;
};

class THistoryWindow : public TWindow {
 public:
  THistoryWindow(const TRect& bounds, ushort historyId);

  TPalette& getPalette() const override;
  // The chosen entry.
  virtual std::string getSelection();

  THistoryViewer* viewer;
};

class THistory : public TView {
 public:
  THistory(const TRect& bounds, TInputLine* aLink, ushort aHistoryId);

  void draw() override;
  void handleEvent(TEvent& event) override;
  TPalette& getPalette() const override;
  void shutDown() override;
  virtual THistoryWindow* initHistoryWindow(const TRect& bounds);
  virtual void recordHistory(std::string_view s);

  TInputLine* link;
  ushort historyId;
};

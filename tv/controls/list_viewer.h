#pragma once
// A list of range items in one or more columns, read through getText. focused is the item with the
// cursor, topItem the first one shown; both are int, so lists of any length work. Space or a double
// click selects the focused item: the owner hears cmListItemSelected with the list as infoPtr.
// In a one-column list Left and Right scroll the items sideways by a column, Ctrl-Left and
// Ctrl-Right by the horizontal bar's page. Palette: 1 active, 2 inactive, 3 focused, 4 selected, 5 divider.
#include "tv/core/view.h"

class TScrollBar;

class TListViewer : public TView {
 public:
  TListViewer(const TRect& bounds, ushort aNumCols, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar);

  void changeBounds(const TRect& bounds) override;
  void draw() override;
  void handleEvent(TEvent& event) override;
  void setState(ushort aState, bool enable) override;
  TPalette& getPalette() const override;
  void shutDown() override;

  virtual void focusItem(int item);
  // dest has room for maxLen bytes and a terminator.
  virtual void getText(char* dest, int item, int maxLen);
  virtual bool isSelected(int item);
  virtual void selectItem(int item);
  void setRange(int aRange);
  // As focusItem, with item kept inside the range.
  void focusItemNum(int item);

  TScrollBar* hScrollBar;
  TScrollBar* vScrollBar;
  int numCols;
  int topItem = 0;
  int focused = 0;
  int range = 0;

 protected:
  int itemAt(TPoint local) const;
  // Moves the horizontal bar as its part (sbLeftArrow ... sbPageRight) would, and takes the key.
  void scrollSideways(TEvent& event, int part);
  // The colour of an item's text; the row's blank background keeps the state colour.
  virtual ushort textColor(int item, ushort stateColor);
};

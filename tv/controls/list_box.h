#pragma once
// A list viewer over a collection of strings (char* items). The list box does not own the collection
// while it lives: newList destroys the previous one, and the owner of the box destroys the last.
// Data: a TListBoxRec, the collection and the focused item.
#include "tv/controls/list_viewer.h"

class TCollection;

struct TListBoxRec {
  TCollection* items = nullptr;
  int selection = 0;
};

class TListBox : public TListViewer {
 public:
  TListBox(const TRect& bounds, ushort aNumCols, TScrollBar* aScrollBar);

  ushort dataSize() override;
  void getData(void* rec) override;
  void setData(void* rec) override;
  void getText(char* dest, int item, int maxLen) override;
  virtual void newList(TCollection* aList);
  TCollection* list() const { return items; }

 protected:
  TCollection* items = nullptr;
};

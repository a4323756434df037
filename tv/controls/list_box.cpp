/*
 * Shows the strings of a TCollection that the box owns: getData lends out the pointer, and newList
 * destroys the previous collection unless it is handed the same one again.
 */
#include "tv/controls/list_box.h"

#include <algorithm>
#include <cstring>

#include "tv/data/collections.h"

TListBox::TListBox(const TRect& bounds, ushort aNumCols, TScrollBar* aScrollBar)
    : TListViewer(bounds, aNumCols, nullptr, aScrollBar) {
  setRange(0);
}

ushort TListBox::dataSize() {
  return sizeof(TListBoxRec);
}

void TListBox::getData(void* rec) {
  auto* r = static_cast<TListBoxRec*>(rec);
  r->items = items;
  r->selection = focused;
}

void TListBox::setData(void* rec) {
  auto* r = static_cast<TListBoxRec*>(rec);
  newList(r->items);
  // Must follow newList, which moves the focus to item 0.
  focusItemNum(r->selection);
  drawView();
}

// dest needs maxLen + 1 bytes, since the terminator comes after up to maxLen characters.
void TListBox::getText(char* dest, int item, int maxLen) {
  dest[0] = '\0';
  if (items == nullptr || item < 0 || item >= items->getCount() || maxLen <= 0) return;
  const auto* s = static_cast<const char*>(items->at(item));
  if (s == nullptr) return;
  std::size_t n = strnlen(s, static_cast<std::size_t>(maxLen));
  std::memcpy(dest, s, n);
  dest[n] = '\0';
}

void TListBox::newList(TCollection* aList) {
  if (aList != items) TObject::destroy(items);
  items = aList;
  setRange(aList != nullptr ? aList->getCount() : 0);
  if (range > 0) focusItem(0);
  drawView();
}

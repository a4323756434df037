/*
 * Extends the file list with a colour for items in skipped directories and a broadcast that tells
 * the owner an item was chosen. Both work from the item's text or focus held by the base list, and
 * the skip list is only borrowed.
 */
#include "browser/change_list_viewer.h"

#include "store/memory.h"

TChangeListViewer::TChangeListViewer(const TRect& bounds, const std::string& changeFileName,
                                     mura::SkipList* skipList, TScrollBar* aHScrollBar,
                                     TScrollBar* aVScrollBar)
    : TFileListViewer(bounds, changeFileName, aHScrollBar, aVScrollBar), skipList_(skipList) {
  helpCtx = helpContext;
  ok_ = !mura::store::memoryLow();
}

TChangeListViewer::~TChangeListViewer() = default;

bool TChangeListViewer::inSkippedDirectory(std::string_view itemText) {
  const std::size_t first = itemText.find('\\');
  if (first == std::string_view::npos) return false;
  const std::size_t last = itemText.rfind('\\');
  // Both backslashes are kept: "A    \DOS\EDIT.COM" has them at 5 and 9, so the 5 characters
  // "\DOS\" are looked up.
  return skipList_ != nullptr && skipList_->contains(itemText.substr(first, last - first + 1));
}

ushort TChangeListViewer::textColor(int item, ushort stateColor) {
  return inSkippedDirectory(itemText(item)) ? getColor(5) : stateColor;
}

void TChangeListViewer::handleEvent(TEvent& event) {
  // The base class goes first, so an event it has already cleared matches neither test below.
  TFileListViewer::handleEvent(event);
  const bool doubleClick = event.what == evMouseDown && (event.mouse.eventFlags & meDoubleClick) != 0;
  const bool enter = event.what == evKeyDown && event.keyDown.keyCode == kbEnter;
  if (doubleClick || enter) {
    message(owner, evBroadcast, cmListItemSelected, this);
    clearEvent(event);
  }
}

#include "browser/change_list_viewer.h"

#include "browser/browser_names.h"
#include "store/memory.h"

TChangeListViewer::TChangeListViewer(const TRect& bounds, const std::string& changeFileName,
                                     TScrollBar* aHScrollBar, TScrollBar* aVScrollBar)
    : TFileListViewer(bounds, changeFileName, aHScrollBar, aVScrollBar),
      skipListName_(mura::withExtension(changeFileName, "PSK")) {
  helpCtx = helpContext;
  skipList_.open(skipListName_, std::ios::in);  // missing or unreadable: nothing is highlighted
  ok_ = !mura::store::memoryLow();
}

TChangeListViewer::~TChangeListViewer() = default;

bool TChangeListViewer::inSkippedDirectory(std::string_view itemText) {
  const std::size_t first = itemText.find('\\');
  if (first == std::string_view::npos) return false;
  const std::size_t last = itemText.rfind('\\');
  const std::string_view directory = itemText.substr(first, last - first + 1);
  if (!skipList_.good()) return false;
  for (std::size_t i = 0; i < skipList_.lineCount(); ++i) {
    const std::string line = skipList_.line(i);
    const std::size_t from = line.find('\\');
    if (from == std::string::npos) return false;
    if (std::string_view(line).substr(from) == directory) return true;
  }
  return false;
}

ushort TChangeListViewer::textColor(int item, ushort stateColor) {
  return inSkippedDirectory(itemText(item)) ? getColor(5) : stateColor;
}

void TChangeListViewer::handleEvent(TEvent& event) {
  TFileListViewer::handleEvent(event);
  const bool doubleClick = event.what == evMouseDown && (event.mouse.eventFlags & meDoubleClick) != 0;
  const bool enter = event.what == evKeyDown && event.keyDown.keyCode == kbEnter;
  if (doubleClick || enter) {
    message(owner, evBroadcast, cmListItemSelected, this);
    clearEvent(event);
  }
}

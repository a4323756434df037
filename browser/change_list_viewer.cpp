#include "browser/change_list_viewer.h"

#include <algorithm>

#include "browser/browser_names.h"
#include "store/memory.h"
#include "tv/text_units.h"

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

void TChangeListViewer::draw() {
  const bool activeSelected = (state & (sfSelected | sfActive)) == (sfSelected | sfActive);
  const ushort normalColor = activeSelected ? getColor(1) : getColor(2);
  const ushort focusedColor = getColor(3);
  const ushort selectedColor = getColor(4);
  const ushort skipColor = getColor(5);
  const int indent = hScrollBar ? std::max(0, hScrollBar->value) : 0;
  const int colWidth = size.x / numCols + 1;

  for (int i = 0; i < size.y; ++i) {
    TDrawBuffer b;
    for (int j = 0; j < numCols; ++j) {
      const int item = j * size.y + i + topItem;
      const int curCol = j * colWidth;
      ushort color;
      if (activeSelected && focused == item && range > 0) {
        color = focusedColor;
        setCursor(curCol + 1, i);
      } else if (item < range && isSelected(item)) {
        color = selectedColor;
      } else {
        color = normalColor;
      }
      b.moveChar(curCol, ' ', color, colWidth);
      if (item < range) {
        // The skip test looks at the whole line, so it does not depend on how far the list is scrolled.
        const std::string text = itemText(item);
        const ushort textColor = inSkippedDirectory(text) ? skipColor : color;
        b.moveStr(curCol + 1, textCells(text, indent, colWidth), textColor);
      } else if (i == 0 && j == 0) {
        b.moveStr(curCol + 1, "<empty>", getColor(1));
      }
      b.moveChar(curCol + colWidth - 1, static_cast<char>(179), getColor(5), 1);
    }
    writeLine(0, i, size.x, 1, b);
  }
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

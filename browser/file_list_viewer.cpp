/*
 * Shows a text file as a one-column list by joining a line index to the list viewer. The
 * constructor opens and indexes the file, then takes the item count and the horizontal range from
 * that index; drawing later fetches each line by its number. The horizontal range depends on both
 * the longest line and the view's width, so it is worked out again when either the item range or
 * the bounds change.
 */
#include "browser/file_list_viewer.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "store/memory.h"

namespace {
constexpr int minimumLineWidth = 80;
constexpr int fileOpeningError = 58;
}  // namespace

TFileListViewer::TFileListViewer(const TRect& bounds, const std::string& fileName, TScrollBar* aHScrollBar,
                                 TScrollBar* aVScrollBar)
    : TListViewer(bounds, 1, aHScrollBar, aVScrollBar), file_(std::make_unique<mura::LineIndexedFile>()) {
  if (mura::store::memoryLow() || !file_->ok()) {
    file_->close();
    messageBox("lowMemory", mfWarning | mfOKButton);
  } else {
    file_->open(fileName, std::ios::binary);
  }
  if (!file_->good())
    messageBox(
        "\x03"
        "File opening error " +
            std::to_string(fileOpeningError),
        mfWarning | mfOKButton);

  // Halving the limit leaves room for the + 1 in horizontalRange() without overflowing int.
  const std::size_t widest = std::min<std::size_t>(file_->longestLine(), INT_MAX / 2);
  longest_ = static_cast<int>(widest);
  maxLineWidth_ = std::max(minimumLineWidth, longest_);
  setRange(static_cast<int>(std::min<std::size_t>(file_->lineCount(), INT_MAX)));
  growMode = gfGrowHiX | gfGrowHiY;
}

TFileListViewer::~TFileListViewer() = default;

void TFileListViewer::setRange(int aRange) {
  TListViewer::setRange(aRange);
  if (hScrollBar) hScrollBar->setRange(0, horizontalRange());
}

void TFileListViewer::changeBounds(const TRect& bounds) {
  TListViewer::changeBounds(bounds);
  // A page step is one column less than the view, so one column stays visible across pages.
  if (numCols == 1 && hScrollBar)
    hScrollBar->setParams(hScrollBar->value, 0, horizontalRange(), size.x - 1, 1);
}

int TFileListViewer::horizontalRange() const {
  // An item starts one column in, so the longest line needs one column more to show its last
  // character; lines of fewer than 80 characters keep the range of 80 columns.
  const int needed = std::max(minimumLineWidth, longest_ + 1);
  // With a view 30 wide, a longest line of 100 gives 101 - 30 = 71, and one of 60 gives 80 - 30 =
  // 50; a view wider than the text gives 0.
  return std::max(0, needed - size.x);
}

std::string TFileListViewer::itemText(int item, std::size_t maxChars) {
  if (item < 0 || !file_) return {};
  return file_->line(static_cast<std::size_t>(item), maxChars);
}

void TFileListViewer::getText(char* dest, int item, int maxLen) {
  if (maxLen <= 0) return;
  const std::string text = itemText(item, static_cast<std::size_t>(maxLen));
  // The text is at most maxLen bytes, so dest must hold maxLen + 1 with the terminator.
  std::memcpy(dest, text.data(), text.size());
  dest[text.size()] = '\0';
}

void TFileListViewer::handleEvent(TEvent& event) {
  TListViewer::handleEvent(event);
}

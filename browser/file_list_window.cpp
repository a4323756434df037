/*
 * Frames one file list with its two scroll bars, which are created first because the list takes
 * them in its constructor.
 */
#include "browser/file_list_window.h"

namespace {
constexpr int minimumHeight = 7;
}

TFileListWindow::TFileListWindow(const std::string& fileName, std::string_view title)
    : TDialog(TRect(0, 0, 32, 14), title) {
  auto* vScrollBar = new TScrollBar(TRect(31, 1, 32, 13));
  auto* hScrollBar = new TScrollBar(TRect(1, 13, 31, 14));
  hScrollBar->options |= ofPostProcess;  // the arrow keys scroll sideways while the list has the focus
  insert(vScrollBar);
  insert(hScrollBar);
  // The list fills the 30 by 12 interior, so its horizontal bar starts with a range of at least 80
  // - 30 = 50.
  list_ = new TFileListViewer(TRect(1, 1, 31, 13), fileName, hScrollBar, vScrollBar);
  insert(list_);
  selectNext(false);
  options |= ofCentered;
  eventMask |= evBroadcast;
  flags |= wfMove | wfGrow | wfClose | wfZoom;
}

TFileListWindow::~TFileListWindow() = default;

void TFileListWindow::sizeLimits(TPoint& min, TPoint& max) {
  TDialog::sizeLimits(min, max);
  min.y = minimumHeight;
}

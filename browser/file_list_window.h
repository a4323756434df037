#pragma once
// A small movable, resizable window around one file list, 32 columns by 14 rows, centred on the
// desktop; the one-file history shows its file in it.
#include <string>
#include <string_view>

#include "browser/file_list_viewer.h"
#include "tv/tv.h"

class TFileListWindow : public TDialog {
 public:
  TFileListWindow(const std::string& fileName, std::string_view title);
  ~TFileListWindow() override;

  // As the window's, but never lower than 7 rows.
  void sizeLimits(TPoint& min, TPoint& max) override;

  TFileListViewer* list() const { return list_; }

 private:
  TFileListViewer* list_ = nullptr;  // owned by the window as its subview
};

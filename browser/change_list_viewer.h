#pragma once
// The change items of one record, one changed file a line, read from the sorted change file. Items
// in a directory that is on the drive's skip list (the owner's, read beside the log) are drawn in the
// list's colour 5. Enter or a double click asks the owner for the file's history.
#include <string>
#include <string_view>

#include "browser/file_list_viewer.h"
#include "browser/skip_list.h"

class TChangeListViewer : public TFileListViewer {
 public:
  static constexpr ushort helpContext = 1009;

  // The skip list is the owner's and outlives the list; none highlights nothing.
  TChangeListViewer(const TRect& bounds, const std::string& changeFileName, mura::SkipList* skipList,
                    TScrollBar* aHScrollBar, TScrollBar* aVScrollBar);
  ~TChangeListViewer() override;

  void handleEvent(TEvent& event) override;

  // Cleared when memory ran short while the list was built: the owner then discards it.
  bool ok() const { return ok_; }
  // True when the item's directory (from its first "\" through its last) is a directory of the skip
  // list, compared with each skip line from its first "\".
  bool inSkippedDirectory(std::string_view itemText);

 protected:
  // The skip test looks at the whole line, so the colour does not depend on how far it is scrolled.
  ushort textColor(int item, ushort stateColor) override;

 private:
  mura::SkipList* skipList_;
  bool ok_ = true;
};

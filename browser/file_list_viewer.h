#pragma once
// A list whose items are the lines of a text file, read from disk whenever an item is drawn; only
// the line offsets stay in memory. An item shows the whole line (up to its first carriage return),
// and the horizontal scroll range follows the longest line, never less than 80 characters.
#include <memory>
#include <string>

#include "browser/line_indexed_file.h"
#include "tv/tv.h"

class TFileListViewer : public TListViewer {
 public:
  // Opens the file at once; a file that cannot be opened is told ("File opening error 58") and the
  // list shows "<empty>".
  TFileListViewer(const TRect& bounds, const std::string& fileName, TScrollBar* aHScrollBar,
                  TScrollBar* aVScrollBar);
  ~TFileListViewer() override;

  void changeBounds(const TRect& bounds) override;
  void getText(char* dest, int item, int maxLen) override;
  void handleEvent(TEvent& event) override;
  // The list viewer's range, and the horizontal bar's range to match the longest line.
  virtual void setRange(int aRange);

  // The item's whole text, at most maxChars bytes of it.
  std::string itemText(int item, std::size_t maxChars = static_cast<std::size_t>(-1));
  // Characters of the widest item, at least 80.
  int maxLineWidth() const { return maxLineWidth_; }

 protected:
  mura::LineIndexedFile* file() { return file_.get(); }

 private:
  // The horizontal bar's maximum: the widest item less the view's width.
  int horizontalRange() const;

  std::unique_ptr<mura::LineIndexedFile> file_;
  int maxLineWidth_ = 80;
  int longest_ = 0;
};

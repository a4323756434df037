#pragma once
// The modal text viewer for report files and the manual: a dialog over the desktop with a scrolling
// view of a text file, two scroll bars and a position indicator in the bottom frame line.
//
// The file is never loaded whole: the view keeps a 16000-byte window of it and slides that window
// forward by 8000 bytes as it reads. One pass at opening counts the rows and notes where every
// 256th row starts, so any row is reached by a jump to the nearest mark before it and a short read
// forward, also in files of millions of lines.
//
// A row is a line of the file up to its line feed, carriage returns left out; a line longer than 133
// characters goes on in the next row (a line of exactly 133 ends in its one row). Characters are
// screen cells: a UTF-8 sequence is one, any other byte is one (shown as its PC character).
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tv/controls/scroller.h"

class TStaticText;
class TScrollBar;

namespace mura {

class TTextFileScroller : public TScroller {
 public:
  static constexpr std::size_t bufferSize = 16000;
  static constexpr std::size_t halfSize = bufferSize / 2;
  static constexpr int rowWidth = 133;
  static constexpr std::int64_t rowsPerMark = 256;
  static constexpr ushort helpContext = 102;
  static constexpr std::size_t searchLimit = 80;

  TTextFileScroller(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar,
                    const std::string& path);
  ~TTextFileScroller() override;

  void draw() override;
  TPalette& getPalette() const override;
  // Beside the scroll bars' keys: Ctrl-Home and Ctrl-End go to the start and the end of the text;
  // "/" or Ctrl-F asks for a text to find, "n" or F3 finds it again.
  void handleEvent(TEvent& event) override;
  void shutDown() override;

  // A found text: its row, and its first cell and width in cells in that row.
  struct Match {
    std::int64_t row;
    int column;
    int width;
  };
  // The text that "/" asks for and "n" looks for.
  void setSearchText(std::string text) { searchText_ = std::move(text); }
  const std::string& searchText() const { return searchText_; }
  // Looks for the search text, without regard to ASCII case, after the match on screen (or from the
  // first row on screen), brings it into view and marks it. A text that runs over from one row to
  // the next is not found. Tells the user and gives false when there is no further match.
  bool findNext();
  const std::optional<Match>& match() const { return match_; }

  // Whether the file was opened and the buffer allocated.
  bool hasText() const { return buffer_ != nullptr; }
  // Rows of the file (the vertical range): one more than the rows of text when the file is empty or
  // ends with a line feed, so that the position after the last line feed is a row too.
  std::int64_t rowCount() const { return rowCount_; }
  // Line feeds between the start of the file and the read position: after a draw, the number of the
  // last complete line on screen (from 1), or all the line feeds once the end is on screen.
  std::int64_t lineNumber() const { return lineNumber_; }
  // The text the indicator shows: "line:column".
  std::string indicatorText() const;

 protected:
  // Positions the buffer at the start of the file.
  virtual void rewind();
  // The next byte, or -1 at the end of the data (atLimit set, nothing moves).
  virtual int nextChar();
  // Reads one row; its cells go to dest when given. False when the end was reached before any byte.
  virtual bool readLine(std::string* dest);
  // Skips one row.
  bool nextLine() { return readLine(nullptr); }
  // Reads up to len bytes of the file from bufferOffset + dest into the buffer at dest.
  virtual void readBlock(std::size_t dest, std::size_t len);

 private:
  struct Mark {
    std::uint64_t offset;
    std::int64_t lines;
  };
  void countRows();
  void loadAt(std::uint64_t offset);
  void moveToRow(std::int64_t row);
  void unget(std::size_t n) { cursor_ -= n; }
  void showIndicator();

  std::ifstream file_;
  std::unique_ptr<char[]> buffer_;
  std::uint64_t bufferOffset_ = 0;
  std::size_t cursor_ = 0;
  static constexpr std::size_t noEnd = static_cast<std::size_t>(-1);
  std::size_t dataEnd_ = noEnd;  // noEnd while the buffer is full of file data
  bool atLimit_ = false;
  std::int64_t lineNumber_ = 0;
  std::int64_t row_ = 0;  // the row that starts at cursor_
  std::int64_t rowCount_ = 1;
  std::vector<Mark> marks_;
  TStaticText* indicator_ = nullptr;
  std::string indicatorShown_;
  std::string searchText_;
  std::optional<Match> match_;
};

// Shows the file in the modal viewer titled title; deletes it afterwards when deleteFile is set (also
// when the viewer could not be built). False when the viewer could not be built.
bool viewTextFile(const std::string& path, const std::string& title, bool deleteFile);

}  // namespace mura

#include "viewer/text_viewer.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "store/files.h"
#include "store/notices.h"
#include "text/utf8.h"
#include "tv/app/program.h"
#include "tv/controls/dialog.h"
#include "tv/controls/message_box.h"
#include "tv/controls/scroll_bar.h"
#include "tv/controls/static_text.h"
#include "tv/core/draw_buffer.h"
#include "tv/platform/text_units.h"

namespace mura {

TTextFileScroller::TTextFileScroller(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar,
                                     const std::string& path)
    : TScroller(bounds, aHScrollBar, aVScrollBar) {
  growMode = gfGrowHiX | gfGrowHiY;
  options |= ofFramed;
  helpCtx = helpContext;
  file_.open(path, std::ios::binary);
  if (!file_) {
    notices().message("\x03Unable to open file", NoticeKind::error, buttonOk);
    setLimit(0, 0);
    return;
  }
  {
    BusyScope busy("Loading");
    buffer_.reset(new (std::nothrow) char[bufferSize]);
    if (buffer_ == nullptr) {
      file_.close();
      lowMemoryWarning();
      setLimit(0, 0);
      return;
    }
    countRows();
  }
  setLimit(rowWidth, static_cast<int>(std::min<std::int64_t>(rowCount_, INT_MAX)));
}

TTextFileScroller::~TTextFileScroller() = default;

void TTextFileScroller::shutDown() {
  // The dialog owns the indicator and destroys it with its other views.
  indicator_ = nullptr;
  TScroller::shutDown();
}

void TTextFileScroller::readBlock(std::size_t dest, std::size_t len) {
  dataEnd_ = noEnd;
  file_.clear();
  file_.seekg(static_cast<std::streamoff>(bufferOffset_ + dest));
  std::size_t got = 0;
  if (file_) {
    file_.read(buffer_.get() + dest, static_cast<std::streamsize>(len));
    got = static_cast<std::size_t>(file_.gcount());
  }
  if (got < len) dataEnd_ = dest + got;
}

void TTextFileScroller::loadAt(std::uint64_t offset) {
  bufferOffset_ = offset;
  readBlock(0, bufferSize);
  cursor_ = 0;
  atLimit_ = false;
}

void TTextFileScroller::rewind() {
  loadAt(0);
  lineNumber_ = 0;
  row_ = 0;
}

int TTextFileScroller::nextChar() {
  if (cursor_ == dataEnd_) {
    atLimit_ = true;
    return -1;
  }
  if (cursor_ == bufferSize) {
    // Slide: the second half becomes the first, the next 8000 bytes of the file the second.
    std::memcpy(buffer_.get(), buffer_.get() + halfSize, halfSize);
    bufferOffset_ += halfSize;
    readBlock(halfSize, halfSize);
    cursor_ = halfSize;
    if (cursor_ == dataEnd_) {
      atLimit_ = true;
      return -1;
    }
  }
  atLimit_ = false;
  return static_cast<unsigned char>(buffer_[cursor_++]);
}

bool TTextFileScroller::readLine(std::string* dest) {
  bool consumed = false;
  int cells = 0;
  for (;;) {
    const int c = nextChar();
    if (c < 0) break;
    consumed = true;
    if (c == '\r') continue;
    if (c == '\n') {
      ++lineNumber_;
      break;
    }
    // One cell: a whole UTF-8 sequence, or a single byte that is not part of one. The bytes read
    // past it are given back (the buffer always holds the bytes just read, also after a slide).
    char unit[4] = {static_cast<char>(c)};
    std::size_t n = 1;
    if (c >= 0x80) {
      while (n < sizeof unit) {
        const int d = nextChar();
        if (d < 0) break;
        unit[n++] = static_cast<char>(d);
        if ((d & 0xC0) != 0x80) break;
      }
      const std::size_t len =
          std::max<std::size_t>(1, mura::text::sequenceLength(std::string_view(unit, n), 0));
      unget(n - len);
      n = len;
    }
    if (dest != nullptr) dest->append(unit, n);
    if (++cells == rowWidth) {
      // A line end right after a full row belongs to it, so a line of exactly 133 takes one row.
      for (;;) {
        const int d = nextChar();
        if (d < 0) break;
        if (d == '\r') continue;
        if (d == '\n')
          ++lineNumber_;
        else
          unget(1);
        break;
      }
      break;
    }
  }
  if (consumed) ++row_;
  return consumed;
}

void TTextFileScroller::countRows() {
  rewind();
  marks_.clear();
  bool endsFresh = true;  // the last row ended with a line feed (or there is none)
  for (;;) {
    const std::uint64_t offset = bufferOffset_ + cursor_;
    const std::int64_t lines = lineNumber_;
    if (row_ % rowsPerMark == 0) marks_.push_back({offset, lines});
    if (!nextLine()) break;
    endsFresh = lineNumber_ > lines;
  }
  rowCount_ = row_ + (endsFresh ? 1 : 0);
  rewind();
}

void TTextFileScroller::moveToRow(std::int64_t row) {
  if (row <= 0) {
    rewind();
    return;
  }
  if (row < row_ || row - row_ > rowsPerMark) {
    const std::size_t i = std::min(static_cast<std::size_t>(row / rowsPerMark), marks_.size() - 1);
    loadAt(marks_[i].offset);
    row_ = static_cast<std::int64_t>(i) * rowsPerMark;
    lineNumber_ = marks_[i].lines;
  }
  while (row_ < row && nextLine()) {
  }
}

void TTextFileScroller::draw() {
  const ushort color = getColor(1);
  if (hasText()) moveToRow(delta.y);
  std::string line;
  for (int y = 0; y < size.y; ++y) {
    TDrawBuffer b;
    b.moveChar(0, ' ', color, size.x);
    if (hasText()) {
      line.clear();
      readLine(&line);
      b.moveText(0, line, color, size.x, delta.x);
    }
    if (match_ && match_->row == delta.y + y) {
      const int from = std::max(0, match_->column - delta.x);
      const int to = std::min(size.x, match_->column + match_->width - delta.x);
      for (int x = from; x < to; ++x) b.putAttribute(x, static_cast<uchar>(getColor(3)));
    }
    writeLine(0, y, size.x, 1, b);
  }
  showIndicator();
  helpCtx = helpContext;
}

TPalette& TTextFileScroller::getPalette() const {
  // The scroller's two colours, and a found text in the colour of a focused list item.
  static TPalette palette("\x06\x07\x1B", 3);
  return palette;
}

void TTextFileScroller::handleEvent(TEvent& event) {
  TScroller::handleEvent(event);
  if (event.what != evKeyDown) return;
  const ushort key = event.keyDown.keyCode;
  const char ch = event.keyDown.charScan.charCode;
  if (key == kbCtrlHome || key == kbCtrlEnd) {
    if (vScrollBar != nullptr)
      vScrollBar->setValue(key == kbCtrlHome ? vScrollBar->minVal : vScrollBar->maxVal);
  } else if (key == kbCtrlF || ch == '/') {
    char text[searchLimit + 1] = {};
    searchText_.copy(text, searchLimit);
    if (inputBox("Find", "~T~ext to find", text, sizeof text) != cmCancel && text[0] != '\0') {
      searchText_ = text;
      findNext();
    }
  } else if (key == kbF3 || ch == 'n') {
    if (searchText_.empty()) return;  // nothing asked for yet: the key is not taken
    findNext();
  } else {
    return;
  }
  clearEvent(event);
}

namespace {

std::string asciiLower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

}  // namespace

bool TTextFileScroller::findNext() {
  if (!hasText() || searchText_.empty()) return false;
  std::int64_t row = delta.y;
  int fromCell = 0;
  if (match_ && match_->row >= delta.y && match_->row < delta.y + size.y) {
    row = match_->row;
    fromCell = match_->column + 1;
  }
  const std::string needle = asciiLower(searchText_);
  moveToRow(row);
  std::string line;
  for (;; ++row, fromCell = 0) {
    line.clear();
    if (!readLine(&line)) break;
    const std::string lower = asciiLower(line);
    // The cells before fromCell span the bytes the search skips.
    const std::size_t at = lower.find(needle, byteAtCell(lower, fromCell));
    if (at == std::string::npos) continue;
    const std::string_view found(line.data() + at, needle.size());
    match_ = Match{row, textWidth(std::string_view(line).substr(0, at)), textWidth(found)};
    // Shown from the top row unless it is on screen already; sideways, the line is shown from its
    // start when the match fits, else so that the match ends at the right edge.
    const int y = row >= delta.y && row < delta.y + size.y
                      ? delta.y
                      : static_cast<int>(std::min<std::int64_t>(row, INT_MAX));
    const int x = std::max(0, match_->column + match_->width - size.x);
    scrollTo(x, y);
    drawView();
    return true;
  }
  notices().message("\x03Search string not found", NoticeKind::information, buttonOk);
  drawView();
  return false;
}

std::string TTextFileScroller::indicatorText() const {
  return std::to_string(lineNumber_) + ":" + std::to_string(delta.x);
}

void TTextFileScroller::showIndicator() {
  if (owner == nullptr) return;
  const std::string text = indicatorText();
  if (indicator_ != nullptr && text == indicatorShown_) return;
  if (indicator_ != nullptr) {
    TStaticText* old = indicator_;
    indicator_ = nullptr;
    old->owner->remove(old);
    TObject::destroy(old);
  }
  const int bottom = owner->size.y - 1;
  indicator_ = new TStaticText(TRect(7, bottom, 7 + static_cast<int>(text.size()), bottom + 1), text);
  indicator_->growMode = gfGrowLoY | gfGrowHiY;
  indicatorShown_ = text;
  owner->insert(indicator_);
}

bool viewTextFile(const std::string& path, const std::string& title, bool deleteFile) {
  TRect r = TProgram::deskTop->getExtent();
  auto* dialog = new TDialog(r, title);
  // It fills the desktop and keeps filling it when the terminal is resized.
  dialog->growMode = gfGrowAll | gfGrowRel;
  r.grow(-1, -1);
  TScrollBar* vBar = dialog->standardScrollBar(sbVertical | sbHandleKeyboard);
  TScrollBar* hBar = dialog->standardScrollBar(sbHorizontal | sbHandleKeyboard);
  dialog->insert(new TTextFileScroller(r, hBar, vBar, path));
  TView* shown = TProgram::application->validView(dialog);
  if (shown != nullptr) {
    TProgram::deskTop->execView(shown);
    TObject::destroy(shown);
  }
  if (deleteFile) store::removeFile(path);
  return shown != nullptr;
}

}  // namespace mura

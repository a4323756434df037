#pragma once
// One line of screen cells that a view fills before writing it to the screen.
#include <string>
#include <string_view>

#include "tv/data/types.h"
#include "tv/platform/cell.h"
#include "tv/platform/text_units.h"

constexpr int maxViewWidth = 1024;

class TDrawBuffer {
 public:
  TDrawBuffer();

  // Fills count cells from indent with PC character c (0 keeps the characters) in attr (0 keeps
  // the attributes).
  void moveChar(int indent, char c, uchar attr, int count);
  // The program's own text in UTF-8; attr 0 keeps the attributes. Returns the number of cells written.
  int moveStr(int indent, std::string_view str, uchar attr);
  // As moveStr, at most maxWidth cells, starting after the first `begin` characters of str.
  int moveStr(int indent, std::string_view str, uchar attr, int maxWidth, int begin = 0);
  // Outside text (names, paths, file contents), shown as text/shown_text.h says, with its escapes in
  // escapeAttr: at most maxWidth cells of it from cell `begin` on. A wide character cut by either
  // edge is drawn as a blank. Returns the number of cells written.
  int moveText(int indent, std::string_view str, uchar attr, int maxWidth = maxViewWidth, int begin = 0);
  // Text with ~hot~ markers: low byte of attrs for plain text, high byte for text between markers.
  int moveCStr(int indent, std::string_view str, ushort attrs);
  // count PC characters from source (attr 0 keeps the attributes).
  void moveBuf(int indent, const void* source, uchar attr, int count);
  // count ready cells.
  void moveCells(int indent, const TCell* source, int count);
  void putChar(int indent, char c);
  void putCodePoint(int indent, char32_t ch);
  void putAttribute(int indent, uchar attr);

  const TCell* cells() const { return data_; }
  TCell* cells() { return data_; }
  const TCell& operator[](int i) const { return data_[i]; }

 private:
  // Writes ch at x (and its continuation when wide); false when it does not fit before limit.
  void put(int x, char32_t ch, uchar attr, int limit);
  TCell data_[maxViewWidth];
};

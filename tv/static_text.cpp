/*
 * Breaks a text into rows that fit a width and draws them over blanks. draw() fetches and wraps
 * the text anew each time, so a changed text or size needs no other update.
 */
#include "tv/static_text.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "tv/draw_buffer.h"
#include "tv/palette.h"
#include "tv/text_units.h"

TStaticText::TStaticText(const TRect& bounds, std::string_view aText) : TView(bounds), text(aText) {}

TPalette& TStaticText::getPalette() const {
  static TPalette palette("\x06", 1);
  return palette;
}

void TStaticText::getText(std::string& dest) const {
  dest = text;
}

void TStaticText::getText(char* dest, int maxLen) const {
  if (maxLen <= 0) return;
  std::string s;
  getText(s);
  std::size_t n = std::min(s.size(), static_cast<std::size_t>(maxLen - 1));
  std::memcpy(dest, s.data(), n);
  dest[n] = '\0';
}

std::vector<TTextRow> wrapStaticText(std::string_view s, int width) {
  std::vector<TTextRow> rows;
  if (width <= 0) return rows;
  // Work in display units (one code point, or one stray byte, per cell) so UTF-8 names wrap right.
  std::vector<std::string_view> u = textUnits(s);
  const int len = static_cast<int>(u.size());
  auto isSpace = [&](int i) { return u[i] == " "; };
  auto isBreak = [&](int i) { return u[i] == "\n"; };
  int p = 0;
  bool center = false;
  while (p < len) {
    // Centring lasts until the next line break, so the wrapped rows of a paragraph share it.
    if (u[p] == "\x03") {
      center = true;
      ++p;
    }
    const int start = p;
    int lastWordEnd = p;
    // Take whole words while they fit.
    while (p < len && !isBreak(p)) {
      // Spaces count together with the word after them. At width 10, "hello big world" ends its
      // first row after 9 cells, because the next word would reach 15.
      int q = p;
      while (q < len && isSpace(q)) ++q;
      while (q < len && !isSpace(q) && !isBreak(q)) ++q;
      if (q - start > width) break;
      p = q;
      lastWordEnd = p;
    }
    // Also keeps the outer loop moving: at width 4, "abcdefg" becomes "abcd" and "efg".
    if (p == start && !(p < len && isBreak(p))) {
      // A word longer than the row is cut at the width (an empty line stays empty).
      p = std::min(len, start + width);
      lastWordEnd = p;
    }
    int end = lastWordEnd;
    while (end > start && isSpace(end - 1)) --end;
    TTextRow row;
    row.indent = center ? std::max(0, (width - (end - start)) / 2) : 0;
    for (int i = start; i < end; ++i) row.text += u[i];
    rows.push_back(std::move(row));
    while (p < len && isSpace(p)) ++p;
    // Takes one break per row, so two in succession leave an empty row between them.
    if (p < len && isBreak(p)) {
      center = false;
      ++p;
    }
  }
  return rows;
}

void TStaticText::draw() {
  ushort color = getColor(1);
  std::string s;
  getText(s);
  const std::vector<TTextRow> rows = wrapStaticText(s, size.x);
  for (int y = 0; y < size.y; ++y) {
    TDrawBuffer b;
    b.moveChar(0, ' ', color, size.x);
    // Rows beyond the view's height are not shown; lines below the text stay blank.
    if (y < static_cast<int>(rows.size())) b.moveStr(rows[y].indent, rows[y].text, color);
    writeLine(0, y, size.x, 1, b);
  }
}

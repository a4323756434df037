#include "tv/controls/static_text.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "tv/core/draw_buffer.h"
#include "tv/core/palette.h"
#include "tv/platform/text_units.h"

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
  // Work in the units the screen shows (a character of one or two cells, or an escape) and measure
  // by cells, so that names of any script wrap right. The centring mark and line ends take none.
  std::vector<std::string_view> u = textUnits(s);
  const int len = static_cast<int>(u.size());
  auto isSpace = [&](int i) { return u[i] == " "; };
  auto isBreak = [&](int i) { return u[i] == "\n"; };
  std::vector<int> cells(static_cast<std::size_t>(len) + 1, 0);  // cells before unit i
  for (int i = 0; i < len; ++i)
    cells[i + 1] = cells[i] + (u[i] == "\x03" || isBreak(i) ? 0 : textWidth(u[i]));
  auto between = [&](int from, int to) { return cells[to] - cells[from]; };
  int p = 0;
  bool center = false;
  while (p < len) {
    if (u[p] == "\x03") {
      center = true;
      ++p;
    }
    const int start = p;
    int lastWordEnd = p;
    // Take whole words while they fit.
    while (p < len && !isBreak(p)) {
      int q = p;
      while (q < len && isSpace(q)) ++q;
      while (q < len && !isSpace(q) && !isBreak(q)) ++q;
      if (between(start, q) > width) break;
      p = q;
      lastWordEnd = p;
    }
    if (p == start && !(p < len && isBreak(p))) {
      // A word longer than the row is cut at the width (an empty line stays empty); a unit wider
      // than the whole row still takes one.
      p = start + 1;
      while (p < len && !isBreak(p) && between(start, p + 1) <= width) ++p;
      lastWordEnd = p;
    }
    int end = lastWordEnd;
    while (end > start && isSpace(end - 1)) --end;
    TTextRow row;
    row.indent = center ? std::max(0, (width - between(start, end)) / 2) : 0;
    for (int i = start; i < end; ++i) row.text += u[i];
    rows.push_back(std::move(row));
    while (p < len && isSpace(p)) ++p;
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
    if (y < static_cast<int>(rows.size()))
      b.moveText(rows[y].indent, rows[y].text, color, size.x - rows[y].indent);
    writeLine(0, y, size.x, 1, b);
  }
}

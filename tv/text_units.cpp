/*
 * Splits and measures text by the glyphs that GlyphReader finds, so cuts fall on glyph boundaries;
 * each call reads from its own start and keeps no state.
 */
#include "tv/text_units.h"

#include <cctype>

#include "text/shown_text.h"
#include "tv/draw_buffer.h"

using mura::text::Glyph;
using mura::text::GlyphReader;

std::size_t unitLength(std::string_view s, std::size_t i) {
  GlyphReader r(s.substr(i));
  Glyph g;
  return r.next(g) ? g.end : 0;
}

std::vector<std::string_view> textUnits(std::string_view s) {
  std::vector<std::string_view> out;
  GlyphReader r(s);
  for (Glyph g; r.next(g);) out.push_back(s.substr(g.begin, g.end - g.begin));
  return out;
}

int textWidth(std::string_view s) {
  return mura::text::shownWidth(s);
}

// Adds up glyph widths until cell is reached: with one-cell glyphs, cell 2 of "abc" gives offset
// 2. Zero or less gives 0.
std::size_t byteAtCell(std::string_view s, int cell) {
  GlyphReader r(s);
  int at = 0;
  for (Glyph g; at < cell && r.next(g);) {
    at += g.width;
    if (at >= cell) return g.end;
  }
  return cell <= 0 ? 0 : s.size();
}

int cstrWidth(std::string_view s) {
  return cstrlen(s);
}

char hotLetter(std::string_view s) {
  std::size_t p = s.find('~');
  if (p == std::string_view::npos || p + 1 >= s.size()) return 0;
  return static_cast<char>(std::toupper(static_cast<unsigned char>(s[p + 1])));
}

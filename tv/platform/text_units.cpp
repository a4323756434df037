/*
 * Measures and cuts text by what it takes up on the screen. The program's own text is decoded one
 * code point at a time, with "~" as a marker; outside text goes through GlyphReader, whose glyphs
 * carry byte offsets and a cell width.
 */
#include "tv/platform/text_units.h"

#include <cctype>

#include "text/shown_text.h"
#include "text/utf8.h"
#include "tv/platform/cell.h"
#include "tv/platform/cp437.h"

using mura::text::Glyph;
using mura::text::GlyphReader;

// Needs i < s.size(). A byte that starts no valid sequence still advances i by one, so a loop over
// bad input ends.
char32_t decodeTextChar(std::string_view s, std::size_t& i) {
  const std::size_t n = mura::text::sequenceLength(s, i);
  if (n == 0) return cp437ToUnicode(static_cast<uint8_t>(s[i++]));
  const char32_t cp = mura::text::codePointAt(s, i, n);
  i += n;
  // Control characters are never sent to the terminal; show them as the PC characters of those bytes.
  if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) return cp437ToUnicode(static_cast<uint8_t>(cp));
  return cp;
}

int cstrlen(std::string_view s) {
  int n = 0;
  for (std::size_t i = 0; i < s.size();) {
    if (s[i] == '~') {
      ++i;
      continue;
    }
    n += isWideChar(decodeTextChar(s, i)) ? 2 : 1;
  }
  return n;
}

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

// A glyph that straddles the cell is passed whole: if the first glyph is two cells wide, cell 1
// gives its end. Past the end the result is s.size().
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

#include "text/shown_text.h"

#include "text/cell_width.h"
#include "text/utf8.h"

namespace mura::text {

namespace {

constexpr char hexDigits[] = "0123456789ABCDEF";

// The code point at s[at] and its length, or 0 for a byte that starts no valid sequence.
std::size_t codeAt(std::string_view s, std::size_t at, char32_t& ch) {
  const std::size_t n = sequenceLength(s, at);
  if (n != 0) ch = codePointAt(s, at, n);
  return n;
}

std::string escaped(std::string_view s, bool percentToo) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t at = 0; at < s.size();) {
    char32_t ch = 0;
    const std::size_t n = codeAt(s, at, ch);
    if (n == 0 || cellWidth(ch) < 0 || (percentToo && ch == '%')) {
      for (std::size_t k = at; k < at + std::max<std::size_t>(n, 1); ++k)
        appendHexEscape(out, static_cast<unsigned char>(s[k]));
    } else {
      out.append(s.substr(at, n));
    }
    at += std::max<std::size_t>(n, 1);
  }
  return out;
}

}  // namespace

bool GlyphReader::next(Glyph& g) {
  if (at_ >= s_.size()) return false;
  char32_t ch = 0;
  const std::size_t n = codeAt(s_, at_, ch);
  g.begin = at_;
  const int width = n == 0 ? -1 : cellWidth(ch);
  if (width <= 0) {
    // A stray byte, a control character or a mark with nothing to compose with.
    g.end = at_ + std::max<std::size_t>(n, 1);
    g.escaped = true;
    g.ch = 0;
    g.width = static_cast<int>(3 * (g.end - g.begin));
    at_ = g.end;
    return true;
  }
  at_ += n;
  // Marks that compose go into the character; the first that does not is a glyph of its own.
  // Every mark is beyond U+02FF: a plain ASCII byte after the character ends it at once.
  for (char32_t mark = 0; at_ < s_.size() && static_cast<unsigned char>(s_[at_]) >= 0x80;) {
    const std::size_t m = codeAt(s_, at_, mark);
    if (m == 0) break;
    const char32_t c = composed(ch, mark);
    if (c == 0) break;
    ch = c;
    at_ += m;
  }
  g.end = at_;
  g.ch = ch;
  g.escaped = false;
  g.width = cellWidth(ch);
  return true;
}

int shownWidth(std::string_view s) {
  int w = 0;
  GlyphReader r(s);
  for (Glyph g; r.next(g);) w += g.width;
  return w;
}

void appendHexEscape(std::string& out, unsigned char byte) {
  out += '%';
  out += hexDigits[byte >> 4];
  out += hexDigits[byte & 15];
}

std::string escapedText(std::string_view s) {
  return escaped(s, false);
}

std::string reversibleText(std::string_view s) {
  return escaped(s, true);
}

}  // namespace mura::text

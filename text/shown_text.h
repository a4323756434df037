#pragma once
// Outside text (names, paths, file contents) as every front end shows it: valid UTF-8 as it is, and
// every byte that is not part of a valid sequence and every control character (C0, DEL, C1) as "%"
// and two upper-case hex digits, the form the stored names already use for the bytes they escape. So
// one name reads the same on the screen, in the text reports and in TSV, and nothing shown can move
// the cursor, split a line or pose as another letter.
//
// On the screen a combining mark is also composed into the character before it where Unicode has a
// composed form (NFC), and is escaped where it has none, so that every glyph takes whole cells.
#include <cstddef>
#include <string>
#include <string_view>

namespace mura::text {

// One unit of shown text: a character (composed with the marks that follow it) of 1 or 2 cells, or
// an escape of the bytes [begin, end), 3 cells per byte.
struct Glyph {
  std::size_t begin = 0, end = 0;
  char32_t ch = 0;
  int width = 0;
  bool escaped = false;
};

class GlyphReader {
 public:
  explicit GlyphReader(std::string_view s) : s_(s) {}
  // The next glyph; false at the end of the text.
  bool next(Glyph& glyph);
  std::string_view source() const { return s_; }

 private:
  std::string_view s_;
  std::size_t at_ = 0;
};

// Cells the text takes on the screen.
int shownWidth(std::string_view s);

void appendHexEscape(std::string& out, unsigned char byte);
// The text with its invalid bytes and control characters escaped, for text lines.
std::string escapedText(std::string_view s);
// As escapedText, and "%" escaped too, so that decoding every "%HH" gives the bytes back (TSV).
std::string reversibleText(std::string_view s);

}  // namespace mura::text

// UTF-8, cell widths and the shown form of outside text: the one module every front end uses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/cell_width.h"
#include "text/shown_text.h"
#include "text/utf8.h"

namespace mura::text {
namespace {

TEST(Utf8, SequencesAreValidOnlyInTheirShortestForm) {
  struct Case {
    std::string bytes;
    std::size_t length;
  } cases[] = {
      {"a", 1},
      {"\xC3\xA9", 2},
      {"\xE6\x97\xA5", 3},
      {"\xF0\x9F\x98\x80", 4},
      {"\xC0\xAF", 0},          // overlong
      {"\xE0\x80\xAF", 0},      // overlong
      {"\xED\xA0\x80", 0},      // a surrogate
      {"\xF4\x90\x80\x80", 0},  // beyond U+10FFFF
      {"\xE6\x97", 0},          // cut short
      {"\xE9", 0},              // Latin-1
      {"\x80", 0},              // a stray continuation byte
  };
  for (const Case& c : cases) EXPECT_EQ(sequenceLength(c.bytes, 0), c.length) << c.bytes;
  EXPECT_EQ(codePointAt("\xE6\x97\xA5", 0, 3), U'\u65E5');
  EXPECT_TRUE(validUtf8("plain \xE6\x97\xA5"));
  EXPECT_FALSE(validUtf8("new\xE9.txt"));
  std::string out;
  for (char32_t ch : {U'a', U'\u00E9', U'\u65E5', U'\U0001F600'}) appendUtf8(out, ch);
  EXPECT_EQ(out, "a\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80");
  // A cut never splits a character: it moves back to the character's first byte.
  const std::string s = "ab\xE6\x97\xA5z";
  EXPECT_EQ(sequenceBoundary(s, 2), 2u);
  EXPECT_EQ(sequenceBoundary(s, 3), 2u);
  EXPECT_EQ(sequenceBoundary(s, 4), 2u);
  EXPECT_EQ(sequenceBoundary(s, 5), 5u);
  EXPECT_EQ(sequenceBoundary("a\x80\x80", 2), 2u);  // stray bytes are each a unit
}

TEST(CellWidth, AsTheTerminalCountsColumns) {
  struct Case {
    char32_t ch;
    int width;
  } cases[] = {
      {U'a', 1},       {U'\u00E9', 1},     {U'\u65E5', 2},  {U'\uFF21', 2},  // full-width A
      {U'\uAC00', 2},  {U'\U0001F600', 2}, {U'\u0301', 0},  {U'\u200B', 0},
      {U'\u202E', 0},  // a bidirectional override has no width, and is escaped
      {U'\u0007', -1}, {U'\u007F', -1},    {U'\u0085', -1},
  };
  for (const Case& c : cases) EXPECT_EQ(cellWidth(c.ch), c.width) << std::hex << static_cast<unsigned>(c.ch);
  EXPECT_EQ(composed(U'e', U'\u0301'), U'\u00E9');
  EXPECT_EQ(composed(U'A', U'\u030A'), U'\u00C5');
  EXPECT_EQ(composed(U'\u1100', U'\u1161'), U'\uAC00');  // Hangul, by rule
  EXPECT_EQ(composed(U'\uAC00', U'\u11A8'), U'\uAC01');
  EXPECT_EQ(composed(U'q', U'\u0301'), 0u);
}

struct Shown {
  std::vector<std::string> glyphs;  // each glyph's bytes, an escape in brackets
  int width = 0;
};

Shown shown(std::string_view s) {
  Shown out;
  GlyphReader r(s);
  for (Glyph g; r.next(g);) {
    if (g.escaped) {
      std::string escape;
      for (std::size_t k = g.begin; k < g.end; ++k) appendHexEscape(escape, static_cast<unsigned char>(s[k]));
      out.glyphs.push_back("[" + escape + "]");
    } else {
      std::string ch;
      appendUtf8(ch, g.ch);
      out.glyphs.push_back(ch);
    }
    out.width += g.width;
  }
  return out;
}

TEST(ShownText, GlyphsTakeWholeCellsAndEscapesShowTheirBytes) {
  struct Case {
    std::string in;
    std::vector<std::string> glyphs;
    int width;
  } cases[] = {
      {"a.txt", {"a", ".", "t", "x", "t"}, 5},
      {"\xE6\x97\xA5\xE6\x9C\xAC", {"\xE6\x97\xA5", "\xE6\x9C\xAC"}, 4},
      {"e\xCC\x81t\xC3\xA9", {"\xC3\xA9", "t", "\xC3\xA9"}, 3},  // NFD is shown composed
      {"q\xCC\x81", {"q", "[%CC%81]"}, 7},                       // no composed form
      {"\xCC\x81x", {"[%CC%81]", "x"}, 7},                       // a mark with no base
      {"new\xE9.txt", {"n", "e", "w", "[%E9]", ".", "t", "x", "t"}, 10},
      {"a\tb", {"a", "[%09]", "b"}, 5},
      {"\xE2\x80\xAEtxt", {"[%E2%80%AE]", "t", "x", "t"}, 12},
      {"\xE1\x84\x80\xE1\x85\xA1", {"\xEA\xB0\x80"}, 2},  // Hangul jamo composed to a syllable
  };
  for (const Case& c : cases) {
    const Shown s = shown(c.in);
    EXPECT_EQ(s.glyphs, c.glyphs) << c.in;
    EXPECT_EQ(s.width, c.width) << c.in;
    EXPECT_EQ(shownWidth(c.in), c.width) << c.in;
  }
}

TEST(ShownText, TextLinesAndTsvEscapeTheSameBytes) {
  struct Case {
    std::string in, text, tsv;
  } cases[] = {
      {"plain.txt", "plain.txt", "plain.txt"},
      {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.txt", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.txt",
       "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.txt"},
      {"new\xE9.txt", "new%E9.txt", "new%E9.txt"},
      {"a\tb\r\n", "a%09b%0D%0A", "a%09b%0D%0A"},
      {"\xC2\x85", "%C2%85", "%C2%85"},
      {"50%", "50%", "50%25"},
      {"e\xCC\x81", "e\xCC\x81", "e\xCC\x81"},  // valid UTF-8 stays as it is in a line
  };
  for (const Case& c : cases) {
    EXPECT_EQ(escapedText(c.in), c.text) << c.in;
    EXPECT_EQ(reversibleText(c.in), c.tsv) << c.in;
  }
}

}  // namespace
}  // namespace mura::text

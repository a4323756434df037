/*
 * Splits text into units, each a valid UTF-8 sequence or one stray byte. unitLength makes that
 * decision and the other loops step by its result, so measuring and cutting agree on where a cell
 * begins.
 */
#include "tv/text_units.h"

#include <cctype>
#include <cstdint>

// Needs i < s.size(). The result is at least 1, which keeps the callers' loops moving even through
// broken text.
std::size_t unitLength(std::string_view s, std::size_t i) {
  auto c = static_cast<unsigned char>(s[i]);
  std::size_t n = 0;
  std::uint32_t min = 0;
  if (c < 0x80) return 1;
  if ((c & 0xE0) == 0xC0) {
    n = 2;
    min = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    n = 3;
    min = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    n = 4;
    min = 0x10000;
  } else {
    return 1;
  }
  if (i + n > s.size()) return 1;
  // The mask keeps the payload bits of the lead byte. For E2 82 AC, n is 3 and cp goes 0x2, 0x82,
  // 0x20AC.
  std::uint32_t cp = c & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) {
    auto d = static_cast<unsigned char>(s[i + k]);
    if ((d & 0xC0) != 0x80) return 1;
    cp = (cp << 6) | (d & 0x3F);
  }
  // Rejects overlong forms (C0 80 decodes to 0, below 0x80), surrogates and values past the
  // Unicode range.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 1;
  return n;
}

std::vector<std::string_view> textUnits(std::string_view s) {
  std::vector<std::string_view> out;
  for (std::size_t i = 0; i < s.size();) {
    std::size_t n = unitLength(s, i);
    out.push_back(s.substr(i, n));
    i += n;
  }
  return out;
}

int textWidth(std::string_view s) {
  int w = 0;
  for (std::size_t i = 0; i < s.size(); i += unitLength(s, i)) ++w;
  return w;
}

// A start past the end gives an empty view; a negative from counts as 0 and a negative count as
// nothing.
std::string_view textCells(std::string_view s, int from, int count) {
  std::size_t i = 0;
  for (int k = 0; k < from && i < s.size(); ++k) i += unitLength(s, i);
  std::size_t j = i;
  for (int k = 0; k < count && j < s.size(); ++k) j += unitLength(s, j);
  return s.substr(i, j - i);
}

int cstrWidth(std::string_view s) {
  int w = 0;
  for (std::size_t i = 0; i < s.size(); i += unitLength(s, i))
    if (s[i] != '~') ++w;
  return w;
}

char hotLetter(std::string_view s) {
  std::size_t p = s.find('~');
  // A "~" in last place has no letter after it and gives 0.
  if (p == std::string_view::npos || p + 1 >= s.size()) return 0;
  return static_cast<char>(std::toupper(static_cast<unsigned char>(s[p + 1])));
}

#pragma once
// Right-aligned columns for the report lines, without the stream's formatting state (and so without
// its locale).
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace mura::columns {

inline void right(std::string& line, std::string_view text, std::size_t width) {
  if (text.size() < width) line.append(width - text.size(), ' ');
  line.append(text);
}

// A number that fills its column or more keeps one blank before it: numbers never run together.
inline void rightNumber(std::string& line, std::string_view text, std::size_t width) {
  right(line, text, text.size() < width ? width : text.size() + 1);
}

// Into a buffer with room for the width or a blank, 20 digits and a sign, whichever is more; returns
// the end.
inline char* right(char* at, std::int64_t value, std::size_t width) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  const auto n = static_cast<std::size_t>(result.ptr - digits);
  if (n >= width) *at++ = ' ';
  for (std::size_t i = n; i < width; ++i) *at++ = ' ';
  for (std::size_t i = 0; i < n; ++i) *at++ = digits[i];
  return at;
}

inline void right(std::string& line, std::int64_t value, std::size_t width) {
  char text[48];
  line.append(text, static_cast<std::size_t>(right(text, value, width) - text));
}

// Fixed point with exactly one decimal: 100 as 100.0, 7 as 7.0; rounded as the stream's fixed form
// rounds (to nearest, ties to even, on the exact binary value).
inline void rightOneDecimal(std::string& line, float value, std::size_t width) {
  // A float times 10 is exact in a double, so rounding it there is the correctly rounded result.
  const double tenths = static_cast<double>(value) * 10;
  if (tenths > -1e15 && tenths < 1e15) {
    const auto n = static_cast<std::int64_t>(std::nearbyint(tenths));
    const std::int64_t whole = (n < 0 ? -n : n) / 10;
    char text[32];
    char* at = text;
    if (std::signbit(value)) *at++ = '-';          // as the stream writes -0.0
    at = std::to_chars(at, text + 24, whole).ptr;  // at most 16 digits; room left for the decimal
    *at++ = '.';
    *at++ = static_cast<char>('0' + (n < 0 ? -n : n) % 10);
    rightNumber(line, std::string_view(text, static_cast<std::size_t>(at - text)), width);
    return;
  }
  char digits[400];
  const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 1);
  rightNumber(line, std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)), width);
}

}  // namespace mura::columns

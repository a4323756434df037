#pragma once
// Right-aligned columns for the report lines, without the stream's formatting state (and so without
// its locale).
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

namespace mura::columns {

inline void right(std::string& line, std::string_view text, std::size_t width) {
  if (text.size() < width) line.append(width - text.size(), ' ');
  line.append(text);
}

inline void right(std::string& line, std::int64_t value, std::size_t width) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  right(line, std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)), width);
}

// Fixed point with exactly one decimal: 100 as 100.0, 7 as 7.0.
inline void rightOneDecimal(std::string& line, double value, std::size_t width) {
  char digits[400];
  const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 1);
  right(line, std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)), width);
}

}  // namespace mura::columns

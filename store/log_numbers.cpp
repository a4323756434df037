/*
 * Turns whole text fields into numbers or refuses them. Both functions check the grammar with
 * digitRun before std::from_chars converts, since from_chars alone would stop at the first odd
 * character and still succeed, reading "12x4" as 12.
 */
#include "store/log_numbers.h"

#include <charconv>

namespace mura::lognumbers {

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// The digits at the front of text; how many there are.
std::size_t digitRun(std::string_view text) {
  std::size_t n = 0;
  while (n < text.size() && isDigit(text[n])) ++n;
  return n;
}

}  // namespace

std::optional<std::int64_t> integer(std::string_view field) {
  bool negative = false;
  if (!field.empty() && (field[0] == '+' || field[0] == '-')) {
    negative = field[0] == '-';
    field.remove_prefix(1);
  }
  // Nineteen digits always fit 64 unsigned bits. A second sign, as in "+-5", fails the digit
  // count.
  if (field.empty() || field.size() > 19 || digitRun(field) != field.size()) return std::nullopt;
  std::uint64_t magnitude = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), magnitude);
  if (error != std::errc() || end != field.data() + field.size()) return std::nullopt;
  constexpr std::uint64_t most = 9223372036854775807ull;
  // A minus allows one more, 9223372036854775808; subtracting from an unsigned 0 then avoids
  // negating a value that int64_t cannot hold.
  if (magnitude > most + (negative ? 1 : 0)) return std::nullopt;
  return negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
}

std::optional<double> percent(std::string_view field) {
  // For "2.38e-05" the position goes 1, 4, 5, 6, 8, the field's length. "37.", ".5" and a leading
  // sign are refused.
  std::size_t at = digitRun(field);
  if (at == 0) return std::nullopt;
  if (at < field.size() && field[at] == '.') {
    const std::size_t fraction = digitRun(field.substr(at + 1));
    if (fraction == 0) return std::nullopt;
    at += 1 + fraction;
  }
  if (at < field.size() && field[at] == 'e') {
    ++at;
    if (at < field.size() && (field[at] == '+' || field[at] == '-')) ++at;
    const std::size_t exponent = digitRun(field.substr(at));
    if (exponent == 0) return std::nullopt;
    at += exponent;
  }
  if (at != field.size()) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  if (error != std::errc() || end != field.data() + field.size()) return std::nullopt;
  return value;
}

}  // namespace mura::lognumbers

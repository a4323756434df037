/*
 * Formats the attribute field and the percentage of a log record as text; it does not touch the
 * log itself.
 */
#include "store/change_log_format.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace mura::changelog {

std::string attributeField(std::uint8_t attr) {
  std::string field = "     ";
  if (attr & 0x20) field[0] = 'A';
  if (attr & 0x02) field[1] = 'H';
  if (attr & 0x01) field[2] = 'R';
  if (attr & 0x04) field[3] = 'S';
  return field;
}

namespace {

void dropTrailingZeros(std::string& digits) {
  // Without a point the zeros carry value: 100 must not become 1.
  if (digits.find('.') == std::string::npos) return;
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  if (!digits.empty() && digits.back() == '.') digits.pop_back();
}

}  // namespace

std::string percentText(double percent) {
  if (percent == 0) return "0";
  char text[64];
  // The exponent is read after rounding, so 999.996 becomes 1.00e+03 and gives 1e+03, while 99.999
  // gives 100.
  std::snprintf(text, sizeof text, "%.2e", percent);
  const char* e = std::strchr(text, 'e');
  int exponent = e ? std::atoi(e + 1) : 0;
  if (exponent >= -4 && exponent <= 2) {
    std::snprintf(text, sizeof text, "%.2f", percent);
    std::string fixed = text;
    dropTrailingZeros(fixed);
    // A small negative such as -0.001 rounds to -0.00.
    return fixed == "-0" ? "0" : fixed;
  }
  // e is not null here: text without an exponent, such as inf, counts as exponent 0 and has
  // returned above.
  std::string mantissa(text, static_cast<std::size_t>(e - text));
  dropTrailingZeros(mantissa);
  return mantissa + e;
}

}  // namespace mura::changelog

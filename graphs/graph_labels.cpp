/*
 * Formats the two three-line text blocks under a graph and does no drawing. Values are signed
 * numbers, but the range is unsigned, because a highest of 5 and a lowest of -3 give 8, and the
 * widest span needs all 64 bits.
 */
#include "graphs/graph_labels.h"

#include <cstdio>

#include "reports/log_dates.h"

namespace mura {

namespace {

// The type of v must match the format, so callers cast to long long first. Even a 20-digit number
// fits the 32-byte field.
std::string numberLine(const char* label, const char* format, auto v) {
  char field[32];
  std::snprintf(field, sizeof field, format, v);
  return std::string(label) + field;
}

}  // namespace

std::array<std::string, 3> graphDateLines(bool hasPoints, std::int64_t firstDate, std::int64_t lastDate) {
  std::array<std::string, 3> lines{"          YY/MM/DD  TIME", " FROM:    ", " TO:      "};
  if (hasPoints) {
    lines[1] += formatShortDate(firstDate);
    lines[2] += formatShortDate(lastDate);
  }
  return lines;
}

std::array<std::string, 3> graphValueLines(std::int64_t highestValue, std::int64_t lowestValue,
                                           bool fromLowest) {
  // The range of two 64-bit values needs 64 bits unsigned (highest >= lowest); keep it exact.
  const auto range = static_cast<unsigned long long>(static_cast<__int128>(highestValue) - lowestValue);
  return {numberLine(fromLowest ? "TOP:   " : "MAX:   ", "%14lld", static_cast<long long>(highestValue)),
          numberLine(fromLowest ? "BOTTOM:" : "MIN:   ", "%14lld", static_cast<long long>(lowestValue)),
          numberLine("RANGE: ", "%14llu", range)};
}

}  // namespace mura

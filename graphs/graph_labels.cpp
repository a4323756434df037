#include "graphs/graph_labels.h"

#include <cstdint>
#include <cstdio>

#include "graphs/trend_plot.h"
#include "reports/log_dates.h"

namespace mura {

namespace {

std::string valueLine(const char* label, std::int64_t v) {
  char field[32];
  std::snprintf(field, sizeof field, "%14lld", static_cast<long long>(v));
  return std::string(label) + field;
}

}  // namespace

std::array<std::string, 3> graphDateLines(const TrendPlot& plot) {
  std::array<std::string, 3> lines{"          YY/MM/DD  TIME", " FROM:    ", " TO:      "};
  if (plot.hasPoints()) {
    lines[1] += formatShortDate(plot.firstDate());
    lines[2] += formatShortDate(plot.lastDate());
  }
  return lines;
}

std::array<std::string, 3> graphValueLines(const TrendPlot& plot) {
  // The range of two 64-bit extremes can exceed 64 bits only for damaged logs; keep it exact.
  const __int128 range = static_cast<__int128>(plot.highestValue()) - plot.lowestValue();
  std::string rangeLine;
  if (range > INT64_MAX) {
    const auto r = static_cast<unsigned long long>(range);
    char field[32];
    std::snprintf(field, sizeof field, "%14llu", r);
    rangeLine = std::string("RANGE: ") + field;
  } else {
    rangeLine = valueLine("RANGE: ", static_cast<std::int64_t>(range));
  }
  return {valueLine("MAX:   ", plot.highestValue()), valueLine("MIN:   ", plot.lowestValue()), rangeLine};
}

}  // namespace mura

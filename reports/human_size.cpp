#include "reports/human_size.h"

#include <cstdio>
#include <iterator>

namespace mura {

std::string humanSize(std::uint64_t bytes) {
  static constexpr const char* units[] = {"B", "KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
  if (bytes < 1024) return std::to_string(bytes) + " B";
  double value = static_cast<double>(bytes);
  std::size_t unit = 0;
  // 1023.95 and more would print as 1024.0: that is the next unit's 1.0.
  while (value >= 1023.95 && unit + 1 < std::size(units)) {
    value /= 1024;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
  return text;
}

std::string humanChange(std::int64_t bytes) {
  // The magnitude as unsigned, so that the most negative value has one too.
  const std::uint64_t magnitude =
      bytes < 0 ? static_cast<std::uint64_t>(-(bytes + 1)) + 1 : static_cast<std::uint64_t>(bytes);
  return (bytes > 0 ? "+" : bytes < 0 ? "-" : "") + humanSize(magnitude);
}

}  // namespace mura

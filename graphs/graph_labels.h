#pragma once
// The texts under a trend graph: the first and last dates of the plotted points, and the highest,
// lowest and range of their values. The graph window and mura-cli show the same lines.
#include <array>
#include <cstdint>
#include <string>

namespace mura {

// "          YY/MM/DD  TIME", " FROM:    " and the first date, " TO:      " and the last date; the
// dates are left out when the series had no points.
std::array<std::string, 3> graphDateLines(bool hasPoints, std::int64_t firstDate, std::int64_t lastDate);
// "MAX:   ", "MIN:   " and "RANGE: ", each followed by a signed number right-aligned in 14 columns;
// on the scale from the lowest value, "TOP:   " and "BOTTOM:" in place of the first two, since the
// highest value is then the top row and the lowest the bottom one.
std::array<std::string, 3> graphValueLines(std::int64_t highestValue, std::int64_t lowestValue,
                                           bool fromLowest = false);

}  // namespace mura

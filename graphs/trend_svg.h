#pragma once
// A trend as an SVG picture: the series' values over time as a line with a mark per record, the value
// axis from the lowest to the highest value (with a little room) labelled in human units, the time
// axis labelled with dates, a title above. The same data as the graph window, drawn for a browser.
#include <cstdint>
#include <string>
#include <vector>

namespace mura {

struct TrendPoint {
  std::int64_t time;  // calendar seconds
  std::int64_t value;
};

// The picture of the points (oldest first). bytes: the values are byte counts (KiB, MiB, GiB on the
// axis), else counts. Without a point it says so in its middle.
std::string trendSvg(const std::vector<TrendPoint>& points, const std::string& title, bool bytes);

}  // namespace mura

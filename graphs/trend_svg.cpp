/*
 * Turns a series of timed values into finished SVG text. The value range is widened a little, then
 * two small functions map time to x and value to y; grid lines, date ticks, the line and the marks
 * all go through them, so they share one scale. The time span comes from the first and last
 * points, so the series must be in time order. An empty series leaves early, with only title, axes
 * and a notice drawn.
 */
#include "graphs/trend_svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "graphs/svg_document.h"
#include "reports/human_size.h"
#include "reports/log_dates.h"

namespace mura {

namespace {

constexpr int width = 800, height = 420;
constexpr double left = 110, right = 770, top = 56, bottom = 350;
constexpr int ticks = 5;
constexpr const char* lineColor = "#1f6fb2";

std::string valueText(double v, bool bytes) {
  const auto n = static_cast<std::int64_t>(std::llround(v));
  // A negative count is shown as 0, because the cast to unsigned would turn it into a huge number.
  if (bytes) return humanSize(n < 0 ? 0 : static_cast<std::uint64_t>(n));
  return std::to_string(n);
}

// The labels of the value axis, in one unit for all of them and with as many decimals as it takes for
// neighbours to differ: a 2 MiB swing on 900 GiB free must not read "838.2 GiB" five times.
class AxisLabels {
 public:
  AxisLabels(double highest, double step, bool bytes) : bytes_(bytes) {
    static constexpr const char* units[] = {"B", "KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
    if (bytes) {
      // The bound is below 1024 because one decimal would round such a value up to "1024.0":
      // 1023.97 KiB moves on and reads 1.0 MiB. The second condition stops at the last unit of the
      // table.
      while (highest / scale_ >= 1023.95 && unit_ + 1 < std::size(units)) {
        scale_ *= 1024;
        ++unit_;
      }
      suffix_ = std::string(" ") + units[unit_];
    }
    // The digits follow from the step between two labels, not from the values. A 2 MiB swing near
    // 900 GiB gives, with its room, a step of 0.58 MiB or about 0.00057 GiB; -log10 of that is
    // 3.25, rounded up to 4, plus one makes 5 decimals.
    const double inUnit = step / scale_;
    decimals_ = inUnit >= 1 ? (bytes && unit_ > 0 ? 1 : 0) : std::min(6, static_cast<int>(std::ceil(-std::log10(inUnit))) + 1);
  }
  std::string operator()(double v) const {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals_, (bytes_ && v < 0 ? 0 : v) / scale_);
    return text + suffix_;
  }

 private:
  bool bytes_;
  double scale_ = 1;
  std::size_t unit_ = 0;
  int decimals_ = 0;
  std::string suffix_;
};

// A date for the time axis: the day, with the time of day when the whole span is short.
std::string dateText(std::int64_t time, bool withTime) {
  const std::string iso = formatIsoDate(time);  // 2024-03-01T08:00:00+01:00
  // The positions rely on the fixed layout of the ISO text: the sample above gives "03-01 08:00"
  // with the time and "2024-03-01" without.
  return withTime ? iso.substr(5, 5) + " " + iso.substr(11, 5) : iso.substr(0, 10);
}

}  // namespace

std::string trendSvg(const std::vector<TrendPoint>& points, const std::string& title, bool bytes) {
  SvgDocument svg(width, height);
  svg.text(width / 2.0, 30, title, 17, SvgDocument::Anchor::middle, "#111", true);
  svg.line(left, top, left, bottom, "#444");
  svg.line(left, bottom, right, bottom, "#444");
  if (points.empty()) {
    svg.text(width / 2.0, (top + bottom) / 2, "No points to graph", 16, SvgDocument::Anchor::middle);
    return svg.finish();
  }
  const auto [low, high] = std::minmax_element(points.begin(), points.end(),
                                               [](const TrendPoint& a, const TrendPoint& b) { return a.value < b.value; });
  double lo = static_cast<double>(low->value), hi = static_cast<double>(high->value);
  // A constant series gets room around it; every series a little above and below its extremes.
  const double room = hi > lo ? (hi - lo) * 0.08 : std::max(1.0, std::fabs(hi) * 0.05);
  lo -= room;
  hi += room;
  // A series without negative values must not get an axis that starts below zero.
  if (low->value >= 0) lo = std::max(lo, 0.0);
  const std::int64_t first = points.front().time, last = points.back().time;
  const double span = static_cast<double>(last - first);
  const auto xOf = [&](std::int64_t t) {
    // When all points share one time there is no span to divide by, so they go to the middle, x =
    // 440.
    return span > 0 ? left + (right - left) * static_cast<double>(t - first) / span : (left + right) / 2;
  };
  // SVG's y grows downwards, hence the subtraction: lo lands on 350, hi on 56.
  const auto yOf = [&](double v) { return bottom - (bottom - top) * (v - lo) / (hi - lo); };

  const AxisLabels label(hi, (hi - lo) / (ticks - 1), bytes);
  for (int i = 0; i < ticks; ++i) {
    const double v = lo + (hi - lo) * i / (ticks - 1);
    const double y = yOf(v);
    // The lowest tick lies on the time axis, which is already drawn.
    if (i > 0) svg.line(left, y, right, y, "#dddddd");
    svg.text(left - 8, y + 4, label(v), 12, SvgDocument::Anchor::end);
  }
  const bool withTime = span < 3 * 86400.0;
  const int dateTicks = span > 0 ? ticks : 1;
  for (int i = 0; i < dateTicks; ++i) {
    const std::int64_t t = span > 0 ? first + static_cast<std::int64_t>(span * i / (ticks - 1)) : first;
    const double x = xOf(t);
    svg.line(x, bottom, x, bottom + 5, "#444");
    // The outer labels are anchored inwards so that they stay between the ends of the axis; a lone
    // label is centred under its tick.
    const auto anchor = dateTicks == 1 ? SvgDocument::Anchor::middle
                        : i == 0       ? SvgDocument::Anchor::start
                        : i == dateTicks - 1 ? SvgDocument::Anchor::end
                                             : SvgDocument::Anchor::middle;
    svg.text(x, bottom + 22, dateText(t, withTime), 12, anchor);
  }
  std::string line;
  for (const TrendPoint& p : points)
    line += (line.empty() ? "" : " ") + svgPoint(xOf(p.time), yOf(static_cast<double>(p.value)));
  if (points.size() > 1) svg.polyline(line, lineColor, 2.5);
  const double mark = points.size() > 200 ? 1.5 : 3.5;
  for (const TrendPoint& p : points) svg.circle(xOf(p.time), yOf(static_cast<double>(p.value)), mark, lineColor);
  // The caption gives the true extremes of the series, not the widened ends of the axis.
  svg.text(width / 2.0, height - 22,
           std::to_string(points.size()) + (points.size() == 1 ? " analysis, " : " analyses, ") +
               dateText(first, false) + " to " + dateText(last, false) + "; lowest " +
               valueText(static_cast<double>(low->value), bytes) + ", highest " +
               valueText(static_cast<double>(high->value), bytes),
           12, SvgDocument::Anchor::middle, "#555");
  return svg.finish();
}

}  // namespace mura

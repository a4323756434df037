/*
 * Turns a series from a change log into a character grid. The series goes through a file: build
 * has the log reader write it, readPoints loads it into memory, and plot picks the newest points,
 * finds their extremes, scales them to cells and marks the cells. Because the loaded points are
 * never altered, replot can repeat the plot step for another size or scale after the file is gone.
 * Each stage records trouble in the outcome and the grid then stays blank, while a missing grid is
 * reported last, in plotPoints.
 */
#include "graphs/trend_plot.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <new>

#include "reports/log_reader.h"
#include "store/drive_file_set.h"
#include "store/files.h"
#include "store/notices.h"

namespace mura {

namespace {

// Assembles a little-endian number from its last byte down, whatever the byte order of the
// machine: 34 12 gives 0x1234. At most 8 bytes fit.
std::uint64_t readLittle(const unsigned char* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

std::int64_t clampToInt64(__int128 v) {
  constexpr __int128 lo = std::numeric_limits<std::int64_t>::min();
  constexpr __int128 hi = std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(std::clamp(v, lo, hi));
}

}  // namespace

TrendPlot::TrendPlot() = default;

TrendPlot::TrendPlot(std::string seriesFileName)
    : seriesFileName_(std::move(seriesFileName)), namedFile_(true) {}

TrendPlot::~TrendPlot() {
  removeSeriesFile();
}

void TrendPlot::removeSeriesFile() {
  if (!namedFile_) {
    seriesFile_.remove();
  } else if (!seriesFileName_.empty()) {
    store::removeFile(seriesFileName_);
  }
  // With the name cleared, the destructor's call does not delete a named file a second time,
  // should another have taken its name meanwhile.
  seriesFileName_.clear();
}

std::optional<GraphRows> TrendPlot::build(const std::string& logName, int width, int height, int series) {
  {
    // The inner block closes the output stream, and so flushes the series to disk, before
    // plotSeriesFile opens the file to read it.
    LogReader reader(logName);
    if (!namedFile_) {
      seriesFile_ = store::TemporaryFile::create(driveFileSet()[DriveFileSet::graphFile]);
      seriesFileName_ = seriesFile_.path();  // none: "Can't open file" tells it
    }
    std::ofstream out;
    if (!seriesFileName_.empty()) out.open(seriesFileName_, std::ios::binary | std::ios::trunc);
    if (out) reader.writeSeries(series, out);
  }
  return plotSeriesFile(width, height);
}

std::optional<GraphRows> TrendPlot::plotSeriesFile(int width, int height) {
  outcome_ = Outcome::plotted;
  setSize(width, height);
  std::optional<GraphRows> rows = blankRows();
  readPoints();
  plot(rows);
  return rows;
}

std::optional<GraphRows> TrendPlot::replot(int width, int height) {
  quiet_ = true;
  // Starts again from what reading found, since the previous plot may have left an outcome that
  // held only for its size or scale.
  outcome_ = readOutcome_;
  setSize(width, height);
  std::optional<GraphRows> rows = blankRows();
  plot(rows);
  quiet_ = false;
  return rows;
}

void TrendPlot::plot(std::optional<GraphRows>& rows) {
  scaled_.clear();
  baseDate_ = highestDate_ = lowestDate_ = highestValue_ = lowestValue_ = 0;
  // The newest points that fit the width, and the one before them.
  const std::size_t width = static_cast<std::size_t>(width_);
  // One point more than the width is used: 200 points on 80 columns start at index 119 and leave
  // 81.
  first_ = points_.size() > width ? points_.size() - width - 1 : 0;
  if (hasPoints()) {
    makeDatesRelative();
    findExtremes();
    scalePoints();
  }
  plotPoints(rows);
}

void TrendPlot::setSize(int width, int height) {
  // A screen too small for any cell gives an empty grid, never a negative size.
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
}

std::optional<GraphRows> TrendPlot::blankRows() const {
  try {
    return GraphRows(static_cast<std::size_t>(height_), std::string(static_cast<std::size_t>(width_), ' '));
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

void TrendPlot::readPoints() {
  points_.clear();
  readOutcome_ = Outcome::unavailable;  // until the points are in
  std::ifstream in(seriesFileName_, std::ios::binary);
  if (!in) {
    outcome_ = readOutcome_ = Outcome::cannotOpen;
    message(
        "\x03"
        "Can't open file");
    return;
  }
  unsigned char head[4] = {};
  in.read(reinterpret_cast<char*>(head), sizeof head);
  // The file is a 4-byte count followed by pairs of 16 bytes, an 8-byte date and an 8-byte value.
  std::uint64_t n = in.gcount() == sizeof head ? readLittle(head, 4) : 0;
  // A series file cut short holds fewer pairs than its count says: use the pairs it holds.
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  // A file of 40 bytes holds (40 - 4) / 16 = 2 pairs, even if its count says 5. A size of -1 from
  // a failed stream counts as none.
  const std::uint64_t held = size > 4 ? static_cast<std::uint64_t>(size - 4) / 16 : 0;
  n = std::min(n, held);
  in.seekg(4);
  if (n == 0) {
    outcome_ = readOutcome_ = Outcome::noPoints;
    message(
        "\x03"
        "No points to graph?");
    return;
  }
  readOutcome_ = Outcome::plotted;
  try {
    points_.resize(n);
  } catch (const std::bad_alloc&) {
    points_.clear();
    lowMemoryWarning();
    return;
  }
  for (Point& p : points_) {
    unsigned char pair[16];
    in.read(reinterpret_cast<char*>(pair), sizeof pair);
    p.date = static_cast<std::int64_t>(readLittle(pair, 8));
    p.value = static_cast<std::int64_t>(readLittle(pair + 8, 8));
  }
}

void TrendPlot::makeDatesRelative() {
  // Needs first_ to be set and at least one point; plot sees to both.
  baseDate_ = points_[first_].date;
  if (baseDate_ == 0) fatalError("Date out of range");
}

std::int64_t TrendPlot::relativeDate(std::size_t k) const {
  // The points keep their stored dates, so the graph can be drawn again for another width.
  return clampToInt64(static_cast<__int128>(points_[k].date) - baseDate_);
}

void TrendPlot::findExtremes() {
  // The first used point is its own base, so both dates start at 0: the highest never falls below
  // that and the lowest never rises above it.
  highestDate_ = lowestDate_ = relativeDate(first_);
  highestValue_ = lowestValue_ = points_[first_].value;
  for (std::size_t k = first_ + 1; k < points_.size(); ++k) {
    const std::int64_t date = relativeDate(k);
    const std::int64_t value = points_[k].value;
    if (date > highestDate_) highestDate_ = date;
    if (value > highestValue_) highestValue_ = value;
    if (date < lowestDate_) lowestDate_ = date;
    if (value < lowestValue_) lowestValue_ = value;
  }
}

bool TrendPlot::scalePoints() {
  const bool fromZero = scale_ == GraphScale::fromZero;
  // Both are divisors below. The highest date is 0 when no used point is later than the first, so
  // there is no time span to spread over the width.
  if (highestDate_ == 0 || (fromZero && highestValue_ == 0)) {
    outcome_ = Outcome::insufficientData;
    message(
        "\x03"
        "Insufficient data");
    return false;
  }
  try {
    scaled_.reserve(points_.size() - first_);
  } catch (const std::bad_alloc&) {
    lowMemoryWarning();
    return false;
  }
  // 128-bit products: a date span of years times the width, or a byte count times the height, is
  // exact; the quotients are then clamped into the grid when plotted.
  // From the lowest value: it takes the bottom row and the highest the top one (a constant series
  // the top row, as from zero).
  const __int128 span = static_cast<__int128>(highestValue_) - lowestValue_;
  for (std::size_t k = first_; k < points_.size(); ++k) {
    const __int128 x = static_cast<__int128>(relativeDate(k)) * width_ / highestDate_;
    __int128 y;
    if (fromZero) {
      // With 10 rows and a highest value of 100, 50 gives 10 - 5 = 5, then row 4. The value 0
      // gives 10, then row 9, the bottom; 100 gives 0 and stays in the top row.
      y = height_ - static_cast<__int128>(points_[k].value) * height_ / highestValue_;
      if (y != 0) y -= 1;
    } else {
      // With 11 rows and values from 100 to 200, 150 lands in row 10 - 50 * 10 / 100 = 5.
      y = span == 0 ? 0 : (height_ - 1) - (points_[k].value - static_cast<__int128>(lowestValue_)) * (height_ - 1) / span;
    }
    scaled_.push_back({clampToInt64(x), clampToInt64(y)});
  }
  return true;
}

void TrendPlot::plotPoints(std::optional<GraphRows>& rows) {
  if (!rows) {
    outcome_ = Outcome::unavailable;
    message(
        "\x03"
        "Graph unavailable");
    return;
  }
  // In an empty grid the upper bound of the clamps below would be -1, under their lower bound,
  // which std::clamp does not allow.
  if (width_ == 0 || height_ == 0) return;
  for (const Cell& c : scaled_) {
    // The latest date scales to exactly the width and is pulled back into the last column; a date
    // before the base is negative and goes to column 0. Points that share a cell leave one mark.
    const auto x = static_cast<std::size_t>(std::clamp<std::int64_t>(c.x, 0, width_ - 1));
    const auto y = static_cast<std::size_t>(std::clamp<std::int64_t>(c.y, 0, height_ - 1));
    (*rows)[y][x] = '*';
  }
}

void TrendPlot::message(const char* text) {
  if (quiet_) return;
  notices().message(text, NoticeKind::warning, buttonOk);
}

GraphMarkers findMarkers(const GraphRows& rows, int width, int height) {
  GraphMarkers m;
  m.highX = width;
  m.highY = height;
  // Columns are the outer loop and the comparisons are strict, so among equal rows the leftmost
  // mark wins. The high marker starts at the height, which any occupied row beats.
  for (int x = 0; x < width; ++x)
    for (int y = 0; y < height && y < static_cast<int>(rows.size()); ++y) {
      if (x >= static_cast<int>(rows[y].size()) || rows[y][x] == ' ') continue;
      if (y < m.highY) {
        m.highX = x;
        m.highY = y;
      }
      if (y > m.lowY) {
        m.lowX = x;
        m.lowY = y;
      }
    }
  return m;
}

}  // namespace mura

#pragma once
// The data of one trend graph: the newest points of a series of a change log, plotted as "*" into a
// grid of character rows exactly as large as the graph view. No drawing happens here; the graph
// window and mura-cli draw the rows and the labels.
//
// The series file is written by the log reader during build(), into a work file of the plot's own
// named after the drive file set's GRF name in the current directory (store/temporary_file.h), and
// deleted when the plot is destroyed (or by removeSeriesFile).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/temporary_file.h"

namespace mura {

using GraphRows = std::vector<std::string>;

// How values map to rows: from zero (0 in the bottom row, the highest value in the top one), or from
// the lowest to the highest value of the points shown, so that a swing of a full disk shows.
enum class GraphScale { fromZero, lowestToHighest };

class TrendPlot {
 public:
  enum class Outcome { plotted, cannotOpen, noPoints, insufficientData, unavailable };

  // The series file is a work file made by build().
  TrendPlot();
  // The series file is the one named (build() writes it); it is deleted with the plot all the same.
  explicit TrendPlot(std::string seriesFileName);
  ~TrendPlot();
  TrendPlot(const TrendPlot&) = delete;
  TrendPlot& operator=(const TrendPlot&) = delete;

  // Writes the series of the log (0 bytes free, 1 files, 2 directories) into the series file, then
  // plots it into width x height cells. None only when the rows could not be allocated ("Graph
  // unavailable"); every other trouble gives the message and a blank grid.
  std::optional<GraphRows> build(const std::string& logName, int width, int height, int series);
  // The same from the series file as it stands.
  std::optional<GraphRows> plotSeriesFile(int width, int height);
  // Plots the points read last into width x height cells, without the series file and without the
  // messages they gave the first time: the graph of a window that was resized.
  std::optional<GraphRows> replot(int width, int height);
  // Deletes the series file now; the points read from it stay for replot.
  void removeSeriesFile();
  // The scale of the next plot; from zero unless set.
  void setScale(GraphScale scale) { scale_ = scale; }
  GraphScale scale() const { return scale_; }

  Outcome outcome() const { return outcome_; }
  // The extremes of the used points; all 0 when the series had no points. Dates are relative to the
  // base date, the date of the first used point.
  std::int64_t baseDate() const { return baseDate_; }
  std::int64_t highestDate() const { return highestDate_; }
  std::int64_t lowestDate() const { return lowestDate_; }
  std::int64_t highestValue() const { return highestValue_; }
  std::int64_t lowestValue() const { return lowestValue_; }
  std::int64_t firstDate() const { return baseDate_ + lowestDate_; }
  std::int64_t lastDate() const { return baseDate_ + highestDate_; }
  bool hasPoints() const { return !points_.empty(); }
  // Number of points in the series, and the index of the first one used.
  std::size_t count() const { return points_.size(); }
  std::size_t first() const { return first_; }

 private:
  struct Point {
    std::int64_t date;
    std::int64_t value;
  };
  struct Cell {
    std::int64_t x, y;
  };

  void setSize(int width, int height);
  // A grid of blanks of the set size; none when memory is short.
  std::optional<GraphRows> blankRows() const;
  void readPoints();
  void plot(std::optional<GraphRows>& rows);
  void makeDatesRelative();
  std::int64_t relativeDate(std::size_t k) const;
  void findExtremes();
  bool scalePoints();
  void plotPoints(std::optional<GraphRows>& rows);
  void message(const char* text);

  store::TemporaryFile seriesFile_;
  std::string seriesFileName_;
  bool namedFile_ = false;
  std::vector<Point> points_;
  std::vector<Cell> scaled_;
  int width_ = 0;
  int height_ = 0;
  std::int64_t baseDate_ = 0;
  std::int64_t highestDate_ = 0;
  std::int64_t lowestDate_ = 0;
  std::int64_t highestValue_ = 0;
  std::int64_t lowestValue_ = 0;
  std::size_t first_ = 0;
  Outcome outcome_ = Outcome::plotted;
  Outcome readOutcome_ = Outcome::plotted;  // what reading the series file found
  bool quiet_ = false;
  GraphScale scale_ = GraphScale::fromZero;
};

// Where the graph view puts its two markers: the low point (the up-triangle) at the leftmost "*" of
// the lowest occupied row below row 0, else at (0, 0); the high point (the down-triangle) at the
// leftmost "*" of the topmost occupied row, else at (width, height), outside the grid.
struct GraphMarkers {
  int lowX = 0, lowY = 0;
  int highX = 0, highY = 0;
};
GraphMarkers findMarkers(const GraphRows& rows, int width, int height);

}  // namespace mura

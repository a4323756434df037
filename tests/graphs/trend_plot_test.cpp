/*
 * Writes series files and change logs byte by byte, plots them on a character grid and checks the
 * rows, markers, value and date ranges, messages and files left behind. Data takes one of two
 * paths: a ready-made series file goes through plotSeriesFile, or a change log goes through build,
 * which picks one of its series by number. After either, replot can redraw from the points already
 * read. The accessors for range, dates and outcome describe the latest plot, so they are checked
 * only after a plotting call.
 */
#include "graphs/trend_plot.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "graph_fixture.h"
#include "graphs/graph_labels.h"
#include "support/recording_notices.h"
#include "support/temp_dir.h"

namespace mura {
namespace {

using testing::Series;
using testing::seriesBytes;
using testing::writeLog;

constexpr std::int64_t day = 86400;
constexpr std::int64_t start = 1700000000;

class TrendPlotTest : public ::testing::Test {
 protected:
  // The count in the header matches the records here. A test that needs a header that disagrees
  // with its data builds the bytes itself and uses writeRaw.
  std::string writeSeries(const Series& s) {
    return writeRaw(seriesBytes(s, static_cast<std::uint32_t>(s.size())));
  }
  // Each series goes to the same file name, so a second write in a test replaces the first. A plot
  // that has already read its points is not affected.
  std::string writeRaw(const std::string& bytes) { return dir.writeFile("MURAC.GRF", bytes); }

  // n daily points with the given values (repeating the last one).
  static Series daily(std::size_t n, std::vector<std::int64_t> values) {
    // The index is held at the last value, so daily(6, {500}) gives six points of 500 and daily(2,
    // {1}) two points of 1. The list needs at least one value, as the clamp uses size minus one.
    Series s;
    for (std::size_t i = 0; i < n; ++i)
      s.emplace_back(start + static_cast<std::int64_t>(i) * day, values[std::min(i, values.size() - 1)]);
    return s;
  }

  testing::TempDir dir;
  // Collects the messages a plot gives, so tests can check their text and number. They add up
  // within a test, and a loop that expects one message per case has to clear them first.
  testing::RecordingNotices notices;
};

// Counts marked cells, not points: two points that fall in the same cell give one star.
int stars(const GraphRows& rows) {
  int n = 0;
  for (const auto& r : rows)
    for (char c : r) n += c == '*';
  return n;
}

// A grid of width 10 takes at most 11 points. With 15 points the first used is 15 - 11 = 4, while
// 11 points still fit whole. The dates and the lowest value must come from the used points, not
// from the whole file, hence 104 as the lowest in the last case.
TEST_F(TrendPlotTest, UsesTheNewestWidthPlusOnePoints) {
  struct Case {
    std::size_t n;
    std::size_t first;
  } cases[] = {{3, 0}, {10, 0}, {11, 0}, {15, 4}};
  for (const Case& c : cases) {
    std::vector<std::int64_t> values;
    for (std::size_t i = 0; i < c.n; ++i) values.push_back(100 + static_cast<std::int64_t>(i));
    TrendPlot plot(writeSeries(daily(c.n, values)));
    const auto rows = plot.plotSeriesFile(10, 5);
    ASSERT_TRUE(rows) << c.n;
    EXPECT_EQ(plot.first(), c.first) << c.n;
    EXPECT_EQ(plot.firstDate(), start + static_cast<std::int64_t>(c.first) * day) << c.n;
    EXPECT_EQ(plot.lastDate(), start + static_cast<std::int64_t>(c.n - 1) * day) << c.n;
    EXPECT_EQ(plot.lowestValue(), 100 + static_cast<std::int64_t>(c.first)) << c.n;
    EXPECT_EQ(plot.highestValue(), 100 + static_cast<std::int64_t>(c.n - 1)) << c.n;
    EXPECT_EQ(plot.outcome(), TrendPlot::Outcome::plotted);
  }
  EXPECT_TRUE(notices.messages.empty());
}

TEST_F(TrendPlotTest, ScalesFromZeroToTheHighestValueAndClampsIntoTheGrid) {
  // 0 is the bottom row, the highest value the top row, -999 (free space unreadable) is clamped into
  // the bottom row; the first point is in column 0 and the newest in the last column.
  TrendPlot plot(writeSeries({{start, 0}, {start + 5 * day, 1000}, {start + 10 * day, -999}}));
  const auto rows = plot.plotSeriesFile(10, 5);
  ASSERT_TRUE(rows);
  // Day 5 of 10 lands in column 5 * 10 / 10 = 5. Day 10 would give column 10, one past the end,
  // and is drawn in column 9.
  EXPECT_EQ((*rows)[0], "     *    ");
  EXPECT_EQ((*rows)[4], "*        *");
  EXPECT_EQ(stars(*rows), 3);
  const GraphMarkers m = findMarkers(*rows, 10, 5);
  EXPECT_EQ(std::make_pair(m.highX, m.highY), std::make_pair(5, 0));
  EXPECT_EQ(std::make_pair(m.lowX, m.lowY), std::make_pair(0, 4));  // the leftmost of the lowest row
}

TEST_F(TrendPlotTest, ZoomedScaleRunsFromTheLowestToTheHighestValue) {
  // A full disk: 2 GB of swing on 900 GB free is a flat line from zero, and fills the rows zoomed.
  constexpr std::int64_t gb = 1000000000;
  TrendPlot plot(writeSeries({{start, 900 * gb}, {start + 5 * day, 902 * gb}, {start + 10 * day, 901 * gb}}));
  auto rows = plot.plotSeriesFile(10, 5);
  ASSERT_TRUE(rows);
  EXPECT_EQ(stars(*rows), 3);
  // From zero, 900 * 5 / 902 rounds down to 4 steps up from the bottom row, which is already row
  // 0, so all three values share it.
  EXPECT_EQ((*rows)[0], "*    *   *");
  plot.setScale(GraphScale::lowestToHighest);
  // The points are kept from the first call, so a change of scale needs only replot. Now 901 is
  // halfway between 900 and 902: 1 * 5 / 2 rounds down to 2 steps up, which is row 2.
  rows = plot.replot(10, 5);
  ASSERT_TRUE(rows);
  EXPECT_EQ((*rows)[0], "     *    ");
  EXPECT_EQ((*rows)[2], "         *");
  EXPECT_EQ((*rows)[4], "*         ");
  // A constant series lies in the top row on either scale, and an all-zero one is plotted zoomed.
  TrendPlot zero(writeSeries(daily(4, {0})));
  // The scale is set before the first plot because it decides the outcome: on the default scale a
  // series of zeros ends as insufficientData, as the trouble cases below show.
  zero.setScale(GraphScale::lowestToHighest);
  rows = zero.plotSeriesFile(10, 5);
  EXPECT_EQ(zero.outcome(), TrendPlot::Outcome::plotted);
  EXPECT_EQ(std::count((*rows)[0].begin(), (*rows)[0].end(), '*'), 4);
}

TEST_F(TrendPlotTest, ConstantSeriesLiesInTheTopRowWithBothMarkersOnTheFirstPoint) {
  TrendPlot plot(writeSeries(daily(6, {500})));
  const auto rows = plot.plotSeriesFile(10, 5);
  ASSERT_TRUE(rows);
  // Six points span five days, so each day is two columns: 0, 2, 4, 6, 8, and the last at 10 is
  // pulled back to 9, next to its neighbour.
  EXPECT_EQ((*rows)[0], "* * * * **");
  const GraphMarkers m = findMarkers(*rows, 10, 5);
  EXPECT_EQ(std::make_pair(m.highX, m.highY), std::make_pair(0, 0));
  EXPECT_EQ(std::make_pair(m.lowX, m.lowY), std::make_pair(0, 0));
}

// The value -999 goes to the bottom row when a higher value sets the scale, but here it is itself
// the highest, so it belongs at the top.
TEST_F(TrendPlotTest, NegativeHighestValueIsPlottedOnTheTopRow) {
  TrendPlot plot(writeSeries(daily(3, {-999})));
  const auto rows = plot.plotSeriesFile(10, 5);
  ASSERT_TRUE(rows);
  EXPECT_EQ(stars(*rows), 3);
  EXPECT_EQ(std::count((*rows)[0].begin(), (*rows)[0].end(), '*'), 3);
}

TEST_F(TrendPlotTest, YearsOfDailyRecordsPutTheNewestPointInTheLastColumn) {
  // Ten years of daily values of several terabytes: date x width and value x height need more than
  // 32 bits.
  const std::size_t n = 3650;
  Series s;
  for (std::size_t i = 0; i < n; ++i)
    s.emplace_back(start + static_cast<std::int64_t>(i) * day,
                   4'000'000'000'000 + static_cast<std::int64_t>(i));
  TrendPlot plot(writeSeries(s));
  const auto rows = plot.plotSeriesFile(78, 15);
  ASSERT_TRUE(rows);
  // Width 78 uses 79 points, so the first is 3650 - 79 = 3571. They span 78 days, one column a
  // day, and the values differ so little against 4 trillion that the whole line stays in row 0.
  EXPECT_EQ(plot.first(), n - 79);
  EXPECT_EQ(stars(*rows), 78);  // 79 points, the two newest share the last column
  EXPECT_EQ((*rows)[0][77], '*');
  EXPECT_EQ((*rows)[0][0], '*');
  EXPECT_EQ((*rows)[0][39], '*');
}

TEST_F(TrendPlotTest, TroubleGivesItsMessageAndABlankGrid) {
  // The message is split after \x03 because a hex escape takes in every hex digit that follows,
  // and the C and a of "Can't" would become part of it. "count only" claims five records but holds
  // none, and must be treated as having no points.
  struct Case {
    const char* name;
    std::string bytes;  // empty: no series file at all
    const char* message;
    TrendPlot::Outcome outcome;
  } cases[] = {
      {"no file", "",
       "\x03"
       "Can't open file",
       TrendPlot::Outcome::cannotOpen},
      {"no records", seriesBytes({}, 0),
       "\x03"
       "No points to graph?",
       TrendPlot::Outcome::noPoints},
      {"count only", seriesBytes({}, 5),
       "\x03"
       "No points to graph?",
       TrendPlot::Outcome::noPoints},
      {"one record", seriesBytes({{start, 7}}, 1),
       "\x03"
       "Insufficient data",
       TrendPlot::Outcome::insufficientData},
      {"same dates", seriesBytes({{start, 7}, {start, 9}}, 2),
       "\x03"
       "Insufficient data",
       TrendPlot::Outcome::insufficientData},
      {"all zero", seriesBytes({{start, 0}, {start + day, 0}}, 2),
       "\x03"
       "Insufficient data",
       TrendPlot::Outcome::insufficientData},
  };
  for (const Case& c : cases) {
    notices.messages.clear();
    const std::string name = dir / "MURAC.GRF";
    if (!c.bytes.empty()) writeRaw(c.bytes);
    TrendPlot plot(name);
    const auto rows = plot.plotSeriesFile(10, 5);
    ASSERT_TRUE(rows) << c.name;
    EXPECT_EQ(stars(*rows), 0) << c.name;
    ASSERT_EQ(rows->size(), 5u) << c.name;
    EXPECT_EQ((*rows)[0], std::string(10, ' ')) << c.name;
    ASSERT_EQ(notices.messages.size(), 1u) << c.name;
    EXPECT_EQ(notices.messages[0].text, c.message) << c.name;
    EXPECT_EQ(notices.messages[0].kind, NoticeKind::warning) << c.name;
    EXPECT_EQ(notices.messages[0].buttons, buttonOk) << c.name;
    EXPECT_EQ(plot.outcome(), c.outcome) << c.name;
    const GraphMarkers m = findMarkers(*rows, 10, 5);
    EXPECT_EQ(std::make_pair(m.lowX, m.lowY), std::make_pair(0, 0)) << c.name;
    // With no star to find, the high marker is left at (width, height), just outside the grid,
    // while the low marker stays at the top left cell.
    EXPECT_EQ(std::make_pair(m.highX, m.highY), std::make_pair(10, 5)) << c.name;
  }
}

TEST_F(TrendPlotTest, ReplotDrawsThePointsReadForAnotherSizeWithoutTheFileOrMessages) {
  std::vector<std::int64_t> values;
  for (int i = 0; i < 100; ++i) values.push_back(1000 - 10 * i);
  TrendPlot plot(writeSeries(daily(100, values)));
  const GraphRows wide = *plot.plotSeriesFile(60, 20);
  // With the file gone, the replots below can work only from the points in memory.
  plot.removeSeriesFile();
  EXPECT_FALSE(dir.exists("MURAC.GRF"));

  const std::optional<GraphRows> narrow = plot.replot(10, 5);
  ASSERT_TRUE(narrow);
  EXPECT_EQ(narrow->size(), 5u);
  EXPECT_EQ(plot.first(), 89u);
  EXPECT_EQ(plot.firstDate(), start + 89 * day);
  EXPECT_EQ(plot.lastDate(), start + 99 * day);
  EXPECT_EQ(plot.lowestValue(), 10);
  EXPECT_EQ((*narrow)[4][9], '*');  // the newest point, the lowest, in the last column
  // Going back to the wide grid needs 61 points after the narrow one used 11, so replot must
  // choose from all the points read and not cut them down for good.
  EXPECT_EQ(*plot.replot(60, 20), wide);
  EXPECT_EQ(plot.first(), 39u);

  // A series that could not be plotted stays so, and says nothing the second time.
  TrendPlot flat(writeSeries(daily(1, {7})));
  flat.plotSeriesFile(10, 5);
  ASSERT_EQ(notices.messages.size(), 1u);
  flat.replot(20, 8);
  EXPECT_EQ(flat.outcome(), TrendPlot::Outcome::insufficientData);
  EXPECT_EQ(notices.messages.size(), 1u);
}

TEST_F(TrendPlotTest, SeriesFileIsDeletedWithThePlot) {
  const std::string name = writeSeries(daily(2, {1}));
  {
    TrendPlot plot(name);
    plot.plotSeriesFile(10, 5);
    // Plotting alone does not delete the file; it goes when the plot is destroyed at the end of
    // the block.
    EXPECT_TRUE(dir.exists("MURAC.GRF"));
  }
  EXPECT_FALSE(dir.exists("MURAC.GRF"));
}

TEST_F(TrendPlotTest, TinyGridNeverFails) {
  // Negative sizes count as zero rows, and a grid without columns still returns its rows, so
  // callers can pass a squeezed view's size unchecked.
  for (auto [w, h] : {std::pair{0, 0}, {1, 0}, {0, 3}, {-5, -2}, {1, 1}}) {
    TrendPlot plot(writeSeries(daily(4, {1, 2, 3, 4})));
    const auto rows = plot.plotSeriesFile(w, h);
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->size(), static_cast<std::size_t>(std::max(h, 0)));
  }
}

// The block runs in a child process, so the exit ends only that child and the test goes on to
// check its status and error text.
TEST_F(TrendPlotTest, FirstUsedPointWithDateZeroEndsTheProgram) {
  EXPECT_EXIT(
      {
        TrendPlot plot(writeSeries({{0, 5}, {day, 6}}));
        plot.plotSeriesFile(10, 5);
      },
      ::testing::ExitedWithCode(1), "Date out of range");
}

TEST_F(TrendPlotTest, DateOutOfRangeFromALogLeavesNoSeriesFile) {
  testing::CurrentDirectoryScope here(dir.path());
  const std::string log = writeLog(dir, {{0, 5000, 10, 300}, {start, 4000, 12, 250}});
  // The child works in the same folder on disk, so the parent can look for leftovers. Ending a
  // process by exit does not destroy local objects or temporaries, so the plot's destructor cannot
  // be relied on to delete the series file here.
  EXPECT_EXIT(TrendPlot().build(log, 10, 5, 0), ::testing::ExitedWithCode(1), "Date out of range");
  EXPECT_EQ(dir.workFiles(), std::vector<std::string>{});
  EXPECT_FALSE(dir.exists("MURAC.GRF"));
}

TEST_F(TrendPlotTest, BuildsEachSeriesFromALogAndLeavesNoSeriesFile) {
  testing::CurrentDirectoryScope here(dir.path());
  const std::string log =
      writeLog(dir, {{start, 5000, 10, 300}, {start + day, 4000, 12, 250}, {start + 2 * day, 1000, 11, 200}});
  struct Case {
    int series;
    std::int64_t high, low;
    const char* top;
  } cases[] = {{0, 5000, 1000, "*    *    "}, {1, 300, 200, "*    *    "}, {2, 12, 10, "*    *   *"}};
  // Series 0 is bytes free, 1 files and 2 directories, which is not the field order of writeLog.
  // For series 2, 10 * 5 / 12 rounds down to 4, so even the lowest value reaches the top row.
  for (const Case& c : cases) {
    {
      TrendPlot plot;
      const auto rows = plot.build(log, 10, 5, c.series);
      ASSERT_TRUE(rows);
      EXPECT_EQ(plot.highestValue(), c.high) << c.series;
      EXPECT_EQ(plot.lowestValue(), c.low) << c.series;
      EXPECT_EQ(plot.firstDate(), start);
      EXPECT_EQ(plot.lastDate(), start + 2 * day);
      EXPECT_EQ((*rows)[0], c.top) << c.series;
    }
    EXPECT_EQ(dir.workFiles(), std::vector<std::string>{});
  }
  EXPECT_TRUE(notices.messages.empty());
}

// Past 65,535 records the log's count word stays at 65535; the graph still takes every record.
TEST_F(TrendPlotTest, SaturatedCountGraphsEveryRecord) {
  testing::CurrentDirectoryScope here(dir.path());
  std::vector<std::array<std::int64_t, 4>> records;
  for (std::int64_t i = 0; i < 65536; ++i) records.push_back({start + i * 600, 1000, 10, 100 + i % 7});
  const std::string log = writeLog(dir, records);
  TrendPlot plot;
  ASSERT_TRUE(plot.build(log, 78, 15, 1));
  // Stopping at the stored count would drop the newest record, and the last date would then be 600
  // seconds too early.
  EXPECT_EQ(plot.count(), 65536u);
  EXPECT_EQ(plot.lastDate(), start + 65535 * 600);
  EXPECT_TRUE(notices.messages.empty());
}

TEST_F(TrendPlotTest, LabelsLineUpUnderTheirHeadings) {
  TrendPlot plot(writeSeries({{start, -999}, {start + day, 123456789012}}));
  plot.plotSeriesFile(10, 5);
  const auto dates = graphDateLines(plot.hasPoints(), plot.firstDate(), plot.lastDate());
  EXPECT_EQ(dates[0], "          YY/MM/DD  TIME");
  // This fixture sets no time zone, so only the heading and the length of the date lines are
  // checked, not the clock time.
  EXPECT_EQ(dates[1].substr(0, 10), " FROM:    ");
  EXPECT_EQ(dates[2].substr(0, 10), " TO:      ");
  EXPECT_EQ(dates[1].size(), 24u);
  const auto values = graphValueLines(plot.highestValue(), plot.lowestValue());
  EXPECT_EQ(values[0], "MAX:     123456789012");
  EXPECT_EQ(values[1], "MIN:             -999");
  EXPECT_EQ(values[2], "RANGE:   123456790011");

  // This file is never written, so the plot has no points: the date line ends after its heading,
  // and the range is 0.
  TrendPlot blank(dir / "none.GRF");
  blank.plotSeriesFile(10, 5);
  EXPECT_EQ(graphDateLines(blank.hasPoints(), blank.firstDate(), blank.lastDate())[1], " FROM:    ");
  EXPECT_EQ(graphValueLines(blank.highestValue(), blank.lowestValue())[2], "RANGE:              0");
}

}  // namespace
}  // namespace mura

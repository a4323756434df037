/*
 * Checks the summary of a log, one line per record, both as exact text and against a slow
 * reference. Fixture records go to a temporary log, LogReader indexes it, and writeLogSummary
 * turns the entries into columns, where the differences compare an entry with the one before it.
 * streamLine builds the same line with standard streams, and random and extreme values must give
 * equal text from both. Dates are compared in the same way with strftime formatting in several
 * time zones; since the zone belongs to the whole process, that test sets it back to UTC.
 */
#include "reports/log_summary.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <iomanip>
#include <random>
#include <sstream>

#include "log_fixture.h"
#include "reports/column_text.h"
#include "reports/log_dates.h"
#include "store/clock.h"
#include "support/recording_notices.h"
#include "support/temp_dir.h"

namespace mura {
namespace {

using testing::FixtureRecord;

class LogSummaryTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::useUtc(); }

  // The count for the head is passed apart from the records, so a test can make the two disagree.
  // Each call replaces the log in the same folder, and that log stays there for the test to open
  // again.
  std::string summary(std::uint16_t count, const std::vector<FixtureRecord>& records) {
    LogReader reader(testing::writeLogFolder(dir, count, records));
    std::ostringstream out;
    writeLogSummary(reader, out, LineEnd::crLf);
    return out.str();
  }

  testing::TempDir dir;
  testing::RecordingNotices notices;
};

const std::string heading = "           DATE   %FREE  BYTES FREE        DIF  FILES   DIF CHANGED\r\n";

TEST_F(LogSummaryTest, ColumnsByteForByte) {
  const std::int64_t day = 86400;
  // The five seconds must not show, as the date column ends with the minutes.
  const std::int64_t t0 = testing::localSeconds(1992, 1, 6, 14, 22, 5);
  // The first line has no record before it, so its difference columns stay blank. In the second,
  // -999 - 1000000 gives -1000999 and 95 - 100 gives -5; in the third, 1200000 + 999 gives
  // 1200999.
  const std::string text =
      summary(3, {
                     {.time = t0, .bytesFree = "1000000", .percent = "37.5", .changes = {}, .files = "100"},
                     {.time = t0 + day,
                      .bytesFree = "-999",
                      .percent = "7",
                      .changes = {"A    \\A.TXT </n>", "A    \\B.TXT </a>"},
                      .files = "95"},
                     {.time = t0 + 2 * day,
                      .bytesFree = "1200000",
                      .percent = "100",
                      .changes = {"A    \\C.TXT </t>"},
                      .files = "96"},
                 });
  const std::string expected = heading +
                               " 92/01/06 14:22    37.5     1000000               100            0\r\n"
                               " 92/01/07 14:22     7.0        -999   -1000999     95    -5      2\r\n"
                               " 92/01/08 14:22   100.0     1200000    1200999     96     1      1\r\n";
  EXPECT_EQ(text, expected);
  EXPECT_EQ(heading.size(), 67u + 2);  // and CR LF
  // The size of the heading is where the first record line starts. A line is 15 + 8 + 12 + 11 + 7
  // + 6 + 7 = 66 characters, one less than the heading.
  EXPECT_EQ(text.find("\r\n", heading.size()) - heading.size(), 66u);
  EXPECT_EQ(notices.progressTitles, std::vector<std::string>{"Scanning log"});
  // The progress moves on once less than there are records: two steps for three.
  EXPECT_EQ(notices.totalAdvances, 2);
  EXPECT_FALSE(notices.progressOpen);
}

TEST_F(LogSummaryTest, ValuesBeyondTheOldRangesAreExact) {
  // 185899345920 has 12 digits and fills its 12 columns, so it gets one blank before it and pushes
  // the rest of the line to the right. The difference -400005 does the same in its 6 columns. No
  // digit is cut off to keep the columns aligned.
  const std::string text = summary(
      2, {
             {.time = 1700000000,
              .bytesFree = "85899345920",
              .percent = "12.5",
              .changes = {},
              .files = "400000"},
             {.time = 1700086400, .bytesFree = "185899345920", .percent = "40", .changes = {}, .files = "-5"},
         });
  EXPECT_EQ(text, heading +
                      " 23/11/14 22:13    12.5 85899345920            400000            0\r\n"
                      " 23/11/15 22:13    40.0 185899345920 100000000000     -5 -400005      0\r\n");
}

TEST_F(LogSummaryTest, HeadCountAboveTheRecordsGivesNoLineForRecordsThatAreNotThere) {
  // The head says three, but two records follow. The index has a zero entry for the third, which
  // would otherwise show as a line dated 1970.
  const std::string text =
      summary(3, {{.time = 1700000000, .bytesFree = "5000", .percent = "1", .changes = {}, .files = "7"},
                  {.time = 1700086400, .bytesFree = "4000", .percent = "1", .changes = {}, .files = "9"}});
  EXPECT_EQ(text, heading +
                      " 23/11/14 22:13     1.0        5000                 7            0\r\n"
                      " 23/11/15 22:13     1.0        4000      -1000      9     2      0\r\n");
}

TEST_F(LogSummaryTest, EmptyLogGivesTheHeadingOnly) {
  EXPECT_EQ(summary(0, {}), heading);
}

}  // namespace
}  // namespace mura

namespace mura {
namespace {

TEST(SummaryPercent, OneDecimalRoundsAsTheStreamDoes) {
  struct Case {
    float value;
    const char* text;
  };
  // 37.25 and 0.75 are exact in binary and lie halfway, so they go to the even digit: 37.2 and
  // 0.8. 37.45f is stored slightly above 37.45 and goes up. -0.04 keeps its sign although its
  // digits round to zero.
  for (const Case& c :
       {Case{100, "   100.0"}, Case{7, "     7.0"}, Case{37.25f, "    37.2"}, Case{0.75f, "     0.8"},
        Case{37.45f, "    37.5"}, Case{-0.04f, "    -0.0"}, Case{2.38e-05f, "     0.0"}}) {
    std::string text;
    columns::rightOneDecimal(text, c.value, 8);
    EXPECT_EQ(text, c.text) << c.value;
  }
}

}  // namespace
}  // namespace mura

namespace mura {
namespace {

// The summary line as the stream's formatting writes it: the reference for the hand-made columns.
std::string streamLine(const RecordIndexEntry& e, const RecordIndexEntry* previous) {
  auto sub = [](std::int64_t a, std::int64_t b) {
    std::int64_t d = 0;
    // A difference beyond 64 bits stops at the nearest end of the range, for instance INT64_MIN -
    // 1 at INT64_MIN. Plain subtraction would be undefined behaviour here.
    if (__builtin_sub_overflow(a, b, &d)) return a < b ? INT64_MIN : INT64_MAX;
    return d;
  };
  // Right-aligned in its width; a number that fills the width or more gets one blank before it.
  auto field = [](auto value, int width) {
    std::ostringstream text;
    // Fixed notation and precision act on floating-point values only, so the same helper serves
    // the whole numbers.
    text << std::fixed << std::setprecision(1) << value;
    const std::string s = text.str();
    // A width of 12 turns 185899345920 into 13 characters. The blank keeps neighbouring numbers
    // apart when one outgrows its column.
    return static_cast<int>(s.size()) >= width ? " " + s : std::string(width - s.size(), ' ') + s;
  };
  std::ostringstream out;
  // setw holds for the next output only, which is the date. Its 14 characters get one blank in
  // front.
  out << std::setw(15) << store::formatLocal(e.time, "%y/%m/%d %H:%M") << field(e.percentUnused, 8)
      << field(e.bytesFree, 12);
  out << (previous ? field(sub(e.bytesFree, previous->bytesFree), 11) : std::string(11, ' '));
  out << field(e.files, 7);
  out << (previous ? field(sub(e.files, previous->files), 6) : std::string(6, ' '));
  out << field(e.changes, 7);
  return out.str();
}

std::string fastLine(const RecordIndexEntry& e, const RecordIndexEntry* previous) {
  char line[logsummary::maxLineSize];
  // writeRecordLine returns the length it wrote, and the string is made from that length, not from
  // a closing zero. The buffer must hold the widest line: 3.4e38 alone takes 41 characters with
  // its decimal.
  return std::string(line, logsummary::writeRecordLine(line, e, previous));
}

TEST(SummaryLine, EqualsTheStreamFormatting) {
  testing::useUtc();
  // The fixed seed makes every run test the same values, so a failure can be repeated.
  std::mt19937_64 rng(11);
  // Values of every length, the extremes that saturate a difference, and percentages near the ties.
  auto number = [&rng]() -> std::int64_t {
    static constexpr std::int64_t edges[] = {0, 1, -1, 9, 10, -10, 99999, 100000, INT64_MAX, INT64_MIN};
    if (rng() % 8 == 0) return edges[rng() % std::size(edges)];
    // A shift by 0 to 63 bits spreads the values over all lengths; unshifted numbers would nearly
    // all have 18 to 20 digits.
    const std::int64_t v = static_cast<std::int64_t>(rng() >> (rng() % 64));
    return rng() % 4 == 0 ? -v : v;
  };
  auto percent = [&rng]() -> float {
    switch (rng() % 4) {
      case 0:
        // Any bit pattern may come up, including infinities, NaN and the smallest denormal
        // numbers.
        return std::bit_cast<float>(static_cast<std::uint32_t>(rng()));  // any float
      case 1:
        // Steps of 0.05 from 0 to 100. Odd numerators lie at a tie, such as 745 / 20 = 37.25.
        return static_cast<float>(rng() % 2001) / 20;  // k.x5 ties
      case 2:
        // The closest float above or below such a step, where rounding must go the other way than
        // a careless shortcut might.
        return std::nextafter(static_cast<float>(rng() % 2001) / 20, rng() % 2 ? 200.0f : -1.0f);
      default:
        return static_cast<float>(rng() % 1000001) / 10000;
    }
  };
  RecordIndexEntry previous;
  for (int i = 0; i < 200000; ++i) {
    RecordIndexEntry e;
    // The range reaches from before 1970 to beyond the 32-bit limit of 2147483647.
    e.time = static_cast<std::int64_t>(rng() % 4000000000u) - 500000000;
    e.bytesFree = number();
    e.percentUnused = percent();
    e.files = number();
    e.changes = number();
    // Every seventh line, the very first included, is written without a previous entry, so the
    // blank columns are tested as well.
    ASSERT_EQ(fastLine(e, i % 7 ? &previous : nullptr), streamLine(e, i % 7 ? &previous : nullptr))
        << e.percentUnused << " " << e.bytesFree;
    previous = e;
  }
  for (float v : {0.0f, -0.0f, 0.05f, 0.15f, 0.25f, 0.35f, 99.95f, 1e14f, 1e15f, 3.4e38f, -3.4e38f, INFINITY,
                  -INFINITY, NAN, 1e-45f}) {
    RecordIndexEntry e;
    e.percentUnused = v;
    EXPECT_EQ(fastLine(e, nullptr), streamLine(e, nullptr)) << v;
  }
}

// Every minute's date as strftime of the C library's local time writes it, across the zones'
// changes of offset.
TEST(SummaryDates, EqualLocalTimeFormattingAcrossZoneChanges) {
  for (const char* zone : {"UTC", "Europe/Berlin", "America/New_York", "Asia/Kathmandu", "EST5EDT"}) {
    // Names with a slash need a zone file and are skipped if the system has none. "UTC" and
    // "EST5EDT" are tested everywhere.
    if (std::string(zone).find('/') != std::string::npos &&
        !std::filesystem::exists(std::string("/usr/share/zoneinfo/") + zone))
      continue;
    setenv("TZ", zone, 1);
    // The C library has to be told to read TZ again, or the old zone might stay in force.
    tzset();
    // 2021 and its two changes in both hemispheres' zones, then single moments far apart.
    for (std::int64_t t = 1609459200 - 86400; t < 1640995200 + 86400; t += 59) {
      char text[shortDateSize];
      ASSERT_EQ(std::string(text, writeShortDate(text, t)), store::formatLocal(t, "%y/%m/%d %H:%M"))
          << zone << " " << t;
    }
    // The moments lie around 1970, at the turn from year "99" to "00", at both ends of the 32-bit
    // range and at the start of 2100.
    for (std::int64_t t :
         {std::int64_t{-1}, std::int64_t{0}, std::int64_t{946684799}, std::int64_t{946684800},
          std::int64_t{INT32_MIN}, std::int64_t{INT32_MAX}, std::int64_t{4102444800}}) {
      EXPECT_EQ(formatShortDate(t), store::formatLocal(t, "%y/%m/%d %H:%M")) << zone << " " << t;
    }
  }
  testing::useUtc();
}

// Adds nothing to its base; it gives the long test a suite name of its own with the same set-up.
class LongSummaryTest : public LogSummaryTest {};

// More lines than one write block holds: the block boundaries leave no seam.
TEST_F(LongSummaryTest, ManyBlocksEqualTheLinesOfTheIndex) {
  std::vector<FixtureRecord> records;
  // The free bytes return to 5000000000 at every fifth record and drop in between, so the
  // differences have both signs and many lengths.
  for (int i = 0; i < 3000; ++i)
    records.push_back({.time = 1600000000 + i * 3607,
                       .bytesFree = std::to_string(5000000000LL - i * 977LL * (i % 5)),
                       .percent = std::to_string(i % 1001 / 10.0),
                       .changes = {},
                       .files = std::to_string(40000 + i % 17)});
  const std::string text = summary(3000, records);
  dir.writeFile("MURAC.PTH", testing::pathListBytes(0, {}));
  // Opens the log that summary() has just written. The expected lines come from this index, so the
  // test is about formatting and joining blocks, not about reading the records.
  LogReader reader(dir.path() + "/MURAC.LOG");
  const auto& entries = reader.index();
  std::string expected = heading;
  for (std::size_t i = 0; i < entries.size(); ++i)
    expected += streamLine(entries[i], i > 0 ? &entries[i - 1] : nullptr) + "\r\n";
  EXPECT_EQ(text, expected);
  // One step less than the 3000 records.
  EXPECT_EQ(notices.totalAdvances, 2999);
}

}  // namespace
}  // namespace mura

#include "reports/log_summary.h"

#include <gtest/gtest.h>

#include <sstream>

#include "log_fixture.h"
#include "reports/column_text.h"
#include "support/recording_notices.h"
#include "support/temp_dir.h"

namespace mura {
namespace {

using testing::FixtureRecord;

class LogSummaryTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::useUtc(); }

  std::string summary(std::uint16_t count, const std::vector<FixtureRecord>& records) {
    dir.writeFile("MURAC.PTH", testing::pathListBytes(0, {}));
    LogReader reader(dir.writeFile("MURAC.LOG", testing::logBytes(count, records)));
    std::ostringstream out;
    writeLogSummary(reader, out);
    return out.str();
  }

  testing::TempDir dir;
  testing::RecordingNotices notices;
};

const std::string heading = "           DATE   %FREE  BYTES FREE        DIF  FILES   DIF CHANGED\r\n";

TEST_F(LogSummaryTest, ColumnsByteForByte) {
  const std::int64_t day = 86400;
  const std::int64_t t0 = testing::localSeconds(1992, 1, 6, 14, 22, 5);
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
  EXPECT_EQ(text.find("\r\n", heading.size()) - heading.size(), 66u);
  EXPECT_EQ(notices.progressTitles, std::vector<std::string>{"Scanning log"});
  EXPECT_EQ(notices.totalAdvances, 2);
  EXPECT_FALSE(notices.progressOpen);
}

TEST_F(LogSummaryTest, ValuesBeyondTheOldRangesAreExact) {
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
                      " 23/11/15 22:13    40.0185899345920100000000000     -5-400005      0\r\n");
}

TEST_F(LogSummaryTest, HeadCountAboveTheRecordsGivesZeroLines) {
  const std::string text =
      summary(2, {{.time = 1700000000, .bytesFree = "5000", .percent = "1", .changes = {}, .files = "7"}});
  EXPECT_EQ(text, heading +
                      " 23/11/14 22:13     1.0        5000                 7            0\r\n"
                      " 70/01/01 00:00     0.0           0      -5000      0    -7      0\r\n");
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

// A log past 65,535 records: the head's count word stays at 65535 and every reader reads the records
// up to the end of the log.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>

#include "log_fixture.h"
#include "reports/log_dates.h"
#include "reports/log_reader.h"
#include "reports/log_summary.h"
#include "reports/print_log.h"
#include "support/recording_notices.h"
#include "support/temp_dir.h"

namespace mura {
namespace {

using testing::FixtureRecord;

// One more than a 16-bit count can hold, the smallest log whose head cannot tell its length.
constexpr std::size_t recordTotal = 65536;
constexpr std::int64_t firstTime = 1600000000;

// A line ending in CR LF has one line feed, so counting line feeds counts lines.
std::size_t lineCount(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(LongLog, SaturatedCountIsReadToTheEndByEveryReader) {
  testing::useUtc();
  testing::TempDir dir;
  testing::RecordingNotices notices;
  std::vector<FixtureRecord> records(recordTotal);
  for (std::size_t i = 0; i < recordTotal; ++i) {
    records[i].time = firstTime + 600 * static_cast<std::int64_t>(i);
    // The files value is the record's number, so the last entry shows whether a reader got to
    // record 65535.
    records[i].files = std::to_string(i);
    records[i].changes = {"A    \\ETC\\HOSTS </b>+1"};
  }
  // The head says 65535 and 65536 records follow. With a lower count the extra record would be
  // taken for corruption and end the program; at this value the count means "at least".
  const std::string log = testing::writeLogFolder(dir, 65535, records);
  const std::int64_t lastTime = records.back().time;

  // Twice: once by a scan, once from the record index file that the scan left.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    LogReader reader(log);
    ASSERT_EQ(reader.index().size(), recordTotal);
    EXPECT_EQ(reader.index().back().files, 65535);
    EXPECT_EQ(reader.index().back().time, lastTime);

    std::ostringstream summary;
    writeLogSummary(reader, summary, LineEnd::crLf);
    // The heading and one line for each record.
    EXPECT_EQ(lineCount(summary.str()), 1 + recordTotal);
    EXPECT_NE(summary.str().find(formatShortDate(lastTime)), std::string::npos);

    std::ostringstream printout;
    printLog(reader, printout, LineEnd::crLf);
    EXPECT_EQ(lineCount(printout.str()), 6 * recordTotal);  // date, free, percent, change, dirs, files
    EXPECT_NE(printout.str().find(formatLongDate(lastTime)), std::string::npos);

    std::ostringstream series;
    reader.writeSeries(1, series);
    EXPECT_EQ(series.str().size(), 4 + 16 * recordTotal);
    // The count of points is 32 bits wide here: 65536 is 0x00010000, low byte first. Each point
    // takes 16 bytes after these four.
    EXPECT_EQ(series.str().substr(0, 4), std::string("\x00\x00\x01\x00", 4));

    std::ostringstream history;
    reader.writeFileHistory(history, LineEnd::crLf, "\\ETC\\HOSTS");
    // Each record changes this file once, and two more lines come with them.
    EXPECT_EQ(lineCount(history.str()), 2 + recordTotal);
    EXPECT_NE(history.str().find(formatShortDate(lastTime) + " +1 bytes"), std::string::npos);

    std::ostringstream changes;
    // Reads the last record by its own index, which is beyond what the count in the head covers.
    auto header = reader.readRecord(recordTotal - 1, changes, LineEnd::crLf);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->filesText, "65535");
    EXPECT_EQ(reader.indexFromFile(), pass == 1);
    // Makes the wide index clearly newer than the log, since one of equal time would be ignored
    // and the second pass would scan again.
    std::filesystem::last_write_time(dir / "MURAC.LRW",
                                     std::filesystem::last_write_time(log) + std::chrono::seconds(5));
  }
  EXPECT_EQ(dir.readFile("MURAC.LOG").substr(0, 2), std::string("\xFF\xFF", 2));  // never "repaired"
  EXPECT_TRUE(notices.messages.empty());
}

}  // namespace
}  // namespace mura

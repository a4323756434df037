/*
 * Runs printLog and printRecord over small logs in a temporary folder and compares the full text
 * or the fatal message. Each test describes its records as fixture values, writes them under a
 * head count of its choice and then opens a LogReader on the file. The zone is set to UTC before a
 * record time is worked out, because the printed date line turns those seconds back into local
 * time. The failing calls end the process, so they run as death tests.
 */
#include "reports/print_log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>

#include "log_fixture.h"
#include "reports/wide_record_index.h"
#include "support/recording_notices.h"
#include "support/temp_dir.h"

namespace mura {
namespace {

using testing::FixtureRecord;

class PrintLogTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::useUtc(); }
  // The count goes into the log's head and need not match the number of records, which the
  // announced but absent record below relies on.
  std::string write(std::uint16_t count, const std::vector<FixtureRecord>& records) {
    return testing::writeLogFolder(dir, count, records);
  }

  testing::TempDir dir;
  testing::RecordingNotices notices;
};

// The change marks n, b, t and a print as new, a signed byte difference, time changed and absent.
// The second record's empty percent leaves its percent line out altogether.
TEST_F(PrintLogTest, RecordsInWordsByteForByte) {
  // The path is 1 + 200 + 1 + 120 + 4 = 326 characters, so a line split at 255 or 256 would show.
  const std::string longPath = "\\" + std::string(200, 'p') + "\\" + std::string(120, 'n') + ".txt";
  const std::string path =
      write(2, {
                   {.time = testing::localSeconds(1992, 1, 6, 14, 22, 5),
                    .bytesFree = "1000",
                    .percent = "37.5",
                    .changes = {"A    \\DOS\\NEW.EXE </n>", "A    \\AUTOEXEC.BAT </b>+12",
                                "  R  \\CONFIG.SYS </t>", "A    \\OLD.TXT </a>",
                                "<error> A processing error was recorded: all files may not be logged"},
                    .directories = "2",
                    .files = "10"},
                   {.time = testing::localSeconds(1992, 1, 7, 9, 0, 0),
                    .bytesFree = "900",
                    .percent = "",
                    .changes = {"A    " + longPath + " </b>-4096"},
                    .directories = "2",
                    .files = "10"},
               });
  LogReader reader(path);
  std::ostringstream out;
  printLog(reader, out, LineEnd::crLf);
  EXPECT_EQ(out.str(),
            "Mon Jan 06 14:22:05 1992\r\n"
            "1000 bytes free\r\n"
            "37.5 percent unused\r\n"
            "A    \\DOS\\NEW.EXE   new\r\n"
            "A    \\AUTOEXEC.BAT  +12 bytes\r\n"
            "  R  \\CONFIG.SYS   time changed\r\n"
            "A    \\OLD.TXT   absent\r\n"
            " A processing error was recorded: all files may not be logged "
            "Error: some files may not have been analyzed\r\n"
            "2 directories\r\n"
            "10 files\r\n"
            "Tue Jan 07 09:00:00 1992\r\n"
            "900 bytes free\r\n"
            "A    " +
                longPath +
                "  -4096 bytes\r\n"  // a long line is one change, printed whole
                "2 directories\r\n"
                "10 files\r\n");
  EXPECT_EQ(reader.index()[1].changes, 1);
  EXPECT_EQ(notices.totalAdvances, 2);
}

// mura-cli's line end: a CR byte inside a logged name is written escaped, never as a line end.
TEST_F(PrintLogTest, LfLinesKeepACarriageReturnInANameEscaped) {
  // One CR sits inside a name and one at its end, next to the blank before the mark, where
  // trimming could lose it.
  const std::string path = write(1, {{.time = testing::localSeconds(1992, 1, 6, 14, 22, 5),
                                      .bytesFree = "1000",
                                      .changes = {"A    \\A\rB.TXT </n>", "A    \\END\r </b>+5"},
                                      .directories = "1",
                                      .files = "2"}});
  LogReader reader(path);
  std::ostringstream out;
  printLog(reader, out, LineEnd::lf);
  EXPECT_EQ(out.str(),
            "Mon Jan 06 14:22:05 1992\n"
            "1000 bytes free\n"
            "37.5 percent unused\n"
            "A    \\A%0DB.TXT   new\n"
            "A    \\END%0D  +5 bytes\n"
            "1 directories\n"
            "2 files\n");
}

TEST_F(PrintLogTest, RecordOutsideTheLogEndsTheProgram) {
  const std::vector<FixtureRecord> one = {{.time = 700000000, .changes = {}}};
  {
    LogReader reader(write(1, one));
    std::ostringstream out;
    // Records are numbered from 0, so 1 is just past the only one. The call runs in a child
    // process, and the anchored pattern allows nothing else on its stderr.
    EXPECT_EXIT(printRecord(reader, out, LineEnd::crLf, 1), ::testing::ExitedWithCode(1),
                "^fatal: GoR 002\n$");
  }
  {
    // The head announces a record the body does not hold: its entry is all zeros.
    LogReader reader(write(2, one));
    std::ostringstream out;
    EXPECT_EXIT(printLog(reader, out, LineEnd::crLf), ::testing::ExitedWithCode(1), "^fatal: GoR 003\n$");
  }
  {
    // A record index that does not match the log (an older copy of the log put back).
    const std::string path = write(1, one);
    auto entries = LogReader(path).index();
    // The record begins at 11, right after the head, so 12 points one byte into it.
    entries[0].offset = 12;
    // The index carries the log's current size and is dated five seconds after it, so it is taken
    // as current and the wrong offset reaches printRecord. It must be written before the reader
    // below is opened.
    dir.writeFile("MURAC.LRW", wideindex::encode(entries, std::filesystem::file_size(path)));
    std::filesystem::last_write_time(dir / "MURAC.LRW",
                                     std::filesystem::last_write_time(path) + std::chrono::seconds(5));
    LogReader reader(path);
    std::ostringstream out;
    EXPECT_EXIT(printRecord(reader, out, LineEnd::crLf, 0), ::testing::ExitedWithCode(1),
                "^fatal: GoR 003\n$");
  }
}

}  // namespace
}  // namespace mura

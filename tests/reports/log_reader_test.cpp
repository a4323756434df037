/*
 * Builds small drive logs byte by byte, lets LogReader read them from a temporary folder, and
 * checks both the entries it returns and the files it leaves beside the log. A log is a count word
 * and a signature followed by records of tagged text lines. A call of index() takes its entries
 * from the wide index MURAC.LRW if that is current and intact, and scans the log otherwise, so a
 * result depends on what earlier readers left on disk and on the file times. Heads that cannot be
 * read end the program, which the tests observe in a child process.
 */
#include "reports/log_reader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "log_fixture.h"
#include "reports/log_summary.h"
#include "reports/record_index.h"
#include "reports/series_format.h"
#include "reports/wide_record_index.h"
#include "support/recording_notices.h"
#include "support/temp_dir.h"

namespace mura {
namespace {

using testing::FixtureRecord;
namespace fs = std::filesystem;

// GoogleTest builds a new fixture object for each test, so index files pass between the readers of
// one test but not from one test to the next.
class LogReaderTest : public ::testing::Test {
 protected:
  // The time zone is state of the whole process and another test may have changed it, so it is set
  // again before each test.
  void SetUp() override { testing::useUtc(); }

  // The path list is written along with the log because the LogReader constructor ends the program
  // without one. Index files already in the folder are left as they are, so a test that writes its
  // log again may have to remove them first.
  std::string writeDrive(const std::string& logName, const std::string& log, const std::string& pathName) {
    dir.writeFile(pathName, testing::pathListBytes(0, {}));
    return dir.writeFile(logName, log);
  }
  std::string writeDrive(const std::string& log) { return writeDrive("MURAC.LOG", log, "MURAC.PTH"); }

  // A wide index is current only when it is newer than the log. Tests set the times outright
  // because two quick writes may get the same one from the file system.
  static void setTime(const std::string& path, fs::file_time_type t) { fs::last_write_time(path, t); }

  testing::TempDir dir;
  // Tests of logs that must be accepted without complaint check that messages stays empty.
  testing::RecordingNotices notices;
};

// The two records most tests use: a first analysis and a comparison with three change lines.
std::vector<FixtureRecord> twoRecords() {
  // Both the free bytes and the counts differ from the FixtureRecord defaults, so a field that is
  // not read cannot pass by chance. The negative free bytes check that a sign is read.
  FixtureRecord first{.time = 700000000,
                      .bytesFree = "-999",
                      .percent = "100",
                      .changes = {},
                      .directories = "1",
                      .files = "3"};
  // One day (86400 seconds) after the first. The empty percent leaves the "</u>" line out, and
  // "stray text" carries no change tag, so three of the four entries count as changes.
  FixtureRecord second{.time = 700086400,
                       .bytesFree = "5000",
                       .percent = "",
                       .changes = {"A    \\DOS\\NEW.EXE </n>", "  R  \\CONFIG.SYS </t>", "stray text",
                                   "C:\\ROOT.TXT </a>"},
                       .directories = "4",
                       .files = "12"};
  return {first, second};
}

TEST_F(LogReaderTest, ScanFillsOneEntryPerRecord) {
  const auto records = twoRecords();
  const std::string path = writeDrive(testing::logBytes(2, records));
  LogReader reader(path);
  EXPECT_EQ(reader.recordCount(), 2u);
  EXPECT_EQ(reader.logSize(), static_cast<std::int64_t>(testing::logBytes(2, records).size()));

  const auto& index = reader.index();
  ASSERT_EQ(index.size(), 2u);
  // No index file was in the folder when this reader asked, so its entries must come from the
  // scan.
  EXPECT_FALSE(reader.indexFromFile());
  // The head takes 11 bytes: two for the count, eight for "MURA Log" and one for the closing zero.
  // The first record starts right after it.
  EXPECT_EQ(index[0].offset, 11);
  EXPECT_EQ(index[0].time, 700000000);
  EXPECT_EQ(index[0].bytesFree, -999);
  EXPECT_EQ(index[0].percentUnused, 100.0f);
  EXPECT_EQ(index[0].changes, 0);
  EXPECT_EQ(index[0].directories, 1);
  EXPECT_EQ(index[0].files, 3);

  EXPECT_EQ(index[1].offset, 11 + static_cast<std::int64_t>(testing::recordText(records[0]).size()));
  EXPECT_EQ(index[1].changes, 3);           // the stray text and the tag line are no change lines
  EXPECT_EQ(index[1].bytesFree, 5000);
  EXPECT_FALSE(index[0].damaged || index[1].damaged);
  EXPECT_EQ(index[1].percentUnused, 0.0f);  // no "</u>" line
  EXPECT_EQ(index[1].files, 12);
  EXPECT_TRUE(notices.messages.empty());
}

TEST_F(LogReaderTest, ScanWritesTheRecordIndexFileByteForByte) {
  // The values show byte order and sign: 0x12345678 is stored as 78 56 34 12, 258 as 02 01, and -2
  // as FE FF in a 16-bit field.
  FixtureRecord r{.time = 0x12345678,
                  .bytesFree = "-999",
                  .percent = "100",
                  .changes = {"A    \\X </n>"},
                  .directories = "258",
                  .files = "-2"};
  const std::string path = writeDrive(testing::logBytes(1, {r}));
  LogReader reader(path);
  reader.index();
  // In order: count, time, free bytes, percent, changes, files, directories, offset. That is 2 + 4
  // + 4 + 4 + 2 + 2 + 2 + 4 = 24 bytes. The length is given because the text holds zero bytes, at
  // which a plain C string would end.
  const std::string expected{
      "\x01\x00"
      "\x78\x56\x34\x12"
      "\x19\xFC\xFF\xFF"
      "\x00\x00\xC8\x42"
      "\x01\x00"
      "\xFE\xFF"
      "\x02\x01"
      "\x0B\x00\x00\x00",
      24};
  EXPECT_EQ(dir.readFile("MURAC.LRC"), expected);
}

TEST_F(LogReaderTest, NamesBesideTheLogFollowTheCaseOfItsExtension) {
  struct Case {
    std::string log, index, pathList;
  };
  // The third name has a dot in its folder as well, and only the extension of the file itself may
  // be replaced.
  for (const Case& c :
       {Case{"MURAC.LOG", "MURAC.LRC", "MURAC.PTH"}, Case{"murad.log", "murad.lrc", "murad.pth"},
        Case{"old.d/MURAE.LOG", "old.d/MURAE.LRC", "old.d/MURAE.PTH"}}) {
    const std::string path = writeDrive(c.log, testing::logBytes(0, {}), c.pathList);
    LogReader reader(path);
    EXPECT_EQ(reader.indexName(), dir / c.index);
    EXPECT_EQ(reader.pathListName(), dir / c.pathList);
  }
}

TEST_F(LogReaderTest, CurrentWideIndexFileSparesTheScan) {
  const std::string path = writeDrive(testing::logBytes(2, twoRecords()));
  // This first reader scans the log. The entries are copied, so they can be changed and outlive
  // the temporary reader.
  auto entries = LogReader(path).index();
  // A value only the file holds shows that the file was read.
  entries[0].bytesFree = 4242;
  dir.writeFile("MURAC.LRW", wideindex::encode(entries, fs::file_size(path)));
  // Without the later time the file might carry the same time as the log, and an index of equal
  // age is not taken.
  setTime(dir / "MURAC.LRW", fs::last_write_time(path) + std::chrono::seconds(5));

  LogReader reader(path);
  EXPECT_EQ(reader.index()[0].bytesFree, 4242);
  EXPECT_TRUE(reader.indexFromFile());
}

// A wide index that is not current, does not fit the log or is damaged anywhere is ignored: the log
// is scanned, the reader's output is the scan's, and the file is written again.
TEST_F(LogReaderTest, WideIndexThatIsNotCurrentOrDamagedIsIgnoredAndWrittenAgain) {
  const std::string path = writeDrive(testing::logBytes(2, twoRecords()));
  const auto scanned = LogReader(path).index();
  // These bytes, left by the scan above, are both the raw material for the damaged cases and what
  // each case must restore.
  const std::string good = dir.readFile("MURAC.LRW");
  const std::string goodNarrow = dir.readFile("MURAC.LRC");
  const std::uint64_t logSize = fs::file_size(path);
  const auto logTime = fs::last_write_time(path) - std::chrono::hours(1);
  // Moving the log an hour back makes its time a fixed point for the cases, well before anything
  // written while the test runs.
  setTime(path, logTime);
  const auto newer = logTime + std::chrono::seconds(5);

  struct Case {
    std::string what;
    std::string bytes;
    fs::file_time_type time;
  };
  auto changed = scanned;
  // The scan gives -999 here. An index built from these entries that was wrongly taken would
  // therefore show in the summary too, not just in indexFromFile().
  changed[0].bytesFree = 4242;
  auto three = changed;
  // A third, empty entry makes a well-formed index that disagrees with the two records of the log.
  three.emplace_back();
  auto shifted = changed;
  shifted[1].offset += 1;  // into the middle of a line: no record starts there
  auto backwards = changed;
  // The entries keep their values, but their offsets no longer rise from one record to the next.
  std::swap(backwards[0].offset, backwards[1].offset);
  std::vector<Case> cases = {
      {"equal time", wideindex::encode(changed, logSize), logTime},
      {"older", wideindex::encode(changed, logSize), logTime - std::chrono::seconds(1)},
      {"another count", wideindex::encode(three, logSize), newer},
      {"another log length", wideindex::encode(changed, logSize + 1), newer},
      {"offsets backwards", wideindex::encode(backwards, logSize), newer},
      {"cut short", good.substr(0, good.size() - 1), newer},
      {"too long", good + "x", newer},
      {"empty", "", newer},
  };
  // Every byte damaged in turn; the checksum tells each from the true file.
  for (std::size_t i = 0; i < good.size(); ++i) {
    std::string damaged = good;
    // Odd positions lose or gain the lowest bit and even ones the highest. An exclusive or with a
    // nonzero value changes the byte whatever it was, so no case equals the good file by accident.
    damaged[i] = static_cast<char>(damaged[i] ^ (i % 2 ? 0x01 : 0x80));
    cases.push_back({"byte " + std::to_string(i), damaged, newer});
  }
  std::ostringstream expected;
  {
    // The reference is written while the first scan's own files are still in place, before a case
    // replaces the wide one.
    LogReader reader(path);
    writeLogSummary(reader, expected, LineEnd::crLf);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.writeFile("MURAC.LRW", c.bytes);
    // The time has to be set after the write, which would otherwise leave the file newer than the
    // log and spoil the cases "equal time" and "older".
    setTime(dir / "MURAC.LRW", c.time);
    LogReader reader(path);
    std::ostringstream out;
    writeLogSummary(reader, out, LineEnd::crLf);
    EXPECT_EQ(out.str(), expected.str());
    EXPECT_FALSE(reader.indexFromFile());
    // The reader has replaced the bad file with the true one, and the narrow file beside it holds
    // the same bytes as at the start.
    EXPECT_EQ(dir.readFile("MURAC.LRW"), good);
    EXPECT_EQ(dir.readFile("MURAC.LRC"), goodNarrow);
  }
  EXPECT_TRUE(notices.messages.empty());
}

// The narrow index has no check of its own, so it is written but never trusted: a damaged one, with
// or without the wide index beside it, changes nothing.
TEST_F(LogReaderTest, NarrowIndexFileIsNeverTrustedAlone) {
  const std::string path = writeDrive(testing::logBytes(2, twoRecords()));
  LogReader(path).index();
  const std::string narrow = dir.readFile("MURAC.LRC");
  const auto newer = fs::last_write_time(path) + std::chrono::seconds(5);
  // For the first pass the wide index must be current. The second pass removes it, so the order of
  // the two passes matters.
  setTime(dir / "MURAC.LRW", newer);
  for (bool withWide : {true, false}) {
    SCOPED_TRACE(withWide);
    std::string damaged = narrow;
    // The field starts after the count (2 bytes) and the time (4 bytes). 4242 is 0x1092, stored as
    // 92 10 00 00. Four bytes replace four, so the file keeps its length.
    damaged.replace(2 + 4, 4, std::string("\x92\x10\0\0", 4));  // bytesFree 4242
    dir.writeFile("MURAC.LRC", damaged);
    setTime(dir / "MURAC.LRC", newer);
    if (!withWide) fs::remove(dir / "MURAC.LRW");
    LogReader reader(path);
    EXPECT_EQ(reader.index()[0].bytesFree, -999);
    // With the wide index the true value comes from that file, without it from a new scan. Either
    // way the 4242 in the narrow file is not seen.
    EXPECT_EQ(reader.indexFromFile(), withWide);
    // In the first pass the file was never removed; in the second the scan has written it again.
    EXPECT_TRUE(dir.exists("MURAC.LRW"));
  }
}

TEST_F(LogReaderTest, ValuesBeyondTheNarrowFieldsGoToTheWideIndexOnly) {
  // 85899345920 needs more than 32 bits and 400000 more than 16, so neither fits its field in the
  // narrow file. The time still fits in 32 bits.
  FixtureRecord big{.time = 1700000000,
                    .bytesFree = "85899345920",
                    .percent = "12.5",
                    .changes = {},
                    .directories = "35000",
                    .files = "400000"};
  const std::string path = writeDrive(testing::logBytes(1, {big}));
  // A full-sized narrow file for one record: the count and 22 zero bytes.
  dir.writeFile("MURAC.LRC", std::string("\x01\x00", 2) + std::string(22, '\0'));  // an old file
  setTime(dir / "MURAC.LRC", fs::last_write_time(path) - std::chrono::seconds(5));

  LogReader reader(path);
  const auto& e = reader.index()[0];
  EXPECT_EQ(e.bytesFree, 85899345920);
  EXPECT_EQ(e.files, 400000);
  EXPECT_EQ(e.directories, 35000);
  // The old narrow file must go, as it would describe other values than the log and no true one
  // can be written in its place.
  EXPECT_FALSE(dir.exists("MURAC.LRC"));

  // The wide file's fields, byte for byte: signature, count, log length, then the entry.
  const auto le64 = [](std::uint64_t v) {
    std::string b;
    for (int i = 0; i < 8; ++i) b.push_back(static_cast<char>(v >> (8 * i)));
    return b;
  };
  const std::string wide = dir.readFile("MURAC.LRW");
  // The head is 16 + 8 + 8 = 32 bytes. An entry has six 8-byte numbers and a 4-byte float, 52
  // bytes in all. Eight bytes close the file and are not compared here.
  ASSERT_EQ(wide.size(), 32u + 52u + 8u);
  EXPECT_EQ(wide.substr(0, 16), std::string("MURA Wide Index\0", 16));
  EXPECT_EQ(wide.substr(16, 8), le64(1));
  EXPECT_EQ(wide.substr(24, 8), le64(fs::file_size(path)));
  // The order is time, free bytes, changes, files, directories, offset. The zero stands for the
  // empty change list, and 11 is the length of the log's head.
  EXPECT_EQ(wide.substr(32, 48),
            le64(1700000000) + le64(85899345920) + le64(0) + le64(400000) + le64(35000) + le64(11));
  EXPECT_EQ(wide.substr(32 + 48, 4), std::string("\0\0\x48\x41", 4));  // 12.5f

  LogReader again(path);
  EXPECT_EQ(again.index()[0].bytesFree, 85899345920);
  EXPECT_EQ(again.index()[0].percentUnused, 12.5f);
  EXPECT_TRUE(again.indexFromFile());
}

TEST_F(LogReaderTest, HeadCountAboveTheRecordsGivesZeroEntries) {
  // The head promises three records and the log holds two. The index keeps the promised length, so
  // code that walks it must use recordsHeld() to tell real records from filler.
  const std::string path = writeDrive(testing::logBytes(3, twoRecords()));
  LogReader reader(path);
  const auto& index = reader.index();
  ASSERT_EQ(index.size(), 3u);
  EXPECT_EQ(index[1].files, 12);
  const RecordIndexEntry& zero = index[2];
  EXPECT_EQ(zero.time, 0);
  EXPECT_EQ(zero.offset, 0);
  EXPECT_EQ(zero.files, 0);
  EXPECT_EQ(zero.percentUnused, 0.0f);
  EXPECT_TRUE(notices.messages.empty());
  EXPECT_EQ(reader.recordsHeld(), 2u);
  // The graph's series holds the records there are, no point dated 1970.
  std::ostringstream series;
  reader.writeSeries(series::files, series);
  EXPECT_EQ(series.str().size(), series::headSize + 2 * series::pairSize);
  // The series starts with its number of points, low byte first, so the first byte alone shows a
  // small count.
  EXPECT_EQ(series.str()[0], 2);
}

// A number is taken only when its whole field reads by the grammar the analysis writes: a damaged
// one is 0 and marks its record, never a value read from its first digits, and no index file keeps it.
TEST_F(LogReaderTest, ANumberThatDoesNotReadWholeMarksItsRecordDamaged) {
  // The last four rows include forms that a lenient reader would accept: strtod reads both "37."
  // and "0x1p3" as numbers.
  const struct {
    const char* what;
    std::string bytesFree, percent, files;
    std::string dateSuffix;
    bool damaged;
  } cases[] = {
      {"as written", "-999", "2.38e-05", "12", "", false},
      {"a plus sign", "+5000", "100", "12", "", false},
      {"digits overwritten in the date", "5000", "37.5", "12", "\xFF\xFF\xFF", true},
      {"a blank before the number", " 5000", "37.5", "12", "", true},
      {"a second tag after the number", "7</u>50", "37.5", "12", "", true},
      {"a CR before the line feed", "5000", "37.5", "12\r", "", true},
      {"no digits", "5000", "37.5", "-", "", true},
      {"beyond 64 bits", "99999999999999999999", "37.5", "12", "", true},
      {"a percent without its fraction", "5000", "37.", "12", "", true},
      {"a percent in another form", "5000", "0x1p3", "12", "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string log = testing::logBytes(1, {FixtureRecord{.time = 700000000,
                                                          .bytesFree = c.bytesFree,
                                                          .percent = c.percent,
                                                          .changes = {},
                                                          .directories = "1",
                                                          .files = c.files}});
    // With a count of 1 the head holds no line feed byte, so the first one found ends the date
    // line, and the suffix lands directly behind the date's digits.
    log.insert(log.find('\n'), c.dateSuffix);
    // Index files of the case before would otherwise still be there, and the check below that a
    // damaged log leaves none would fail.
    fs::remove(dir / "MURAC.LRW");
    fs::remove(dir / "MURAC.LRC");
    LogReader reader(writeDrive(log));
    const RecordIndexEntry& e = reader.index()[0];
    EXPECT_EQ(e.damaged, c.damaged);
    EXPECT_EQ(reader.firstDamagedRecord().has_value(), c.damaged);
    EXPECT_EQ(fs::exists(dir / "MURAC.LRW"), !c.damaged);
    if (!c.dateSuffix.empty()) {
      // The leading digits are intact in this case, yet the time must not be read from them.
      EXPECT_EQ(e.time, 0);
    }
  }
}

// The full-screen reports show a damaged record as such: its summary row says so where the date
// would be, and the graphs plot no point for it (no point dated 1970).
TEST_F(LogReaderTest, ADamagedRecordIsMarkedInTheSummaryAndLeftOutOfTheGraphs) {
  auto records = twoRecords();
  std::string log = testing::logBytes(2, records);
  // The tag takes four characters, so +6 keeps the digits "70" and overwrites the next three. The
  // length stays the same and only the date of the second record is hit.
  log.replace(log.find("</d>700086400") + 6, 3, "\xFF\xFF\xFF");
  LogReader reader(writeDrive(log));
  std::ostringstream summary;
  writeLogSummary(reader, summary, LineEnd::crLf);
  std::istringstream lines(summary.str());
  std::string heading, first, second;
  std::getline(lines, heading);
  std::getline(lines, first);
  std::getline(lines, second);
  // The nine characters of "(damaged)" are right-aligned in the 15 columns of the date, hence six
  // blanks before them.
  EXPECT_EQ(second.substr(0, 15), "      (damaged)");
  EXPECT_EQ(first.find("(damaged)"), std::string::npos);
  std::ostringstream series;
  reader.writeSeries(series::files, series);
  // Two records are in the log, but one point is in the series, and its count agrees.
  EXPECT_EQ(series.str().size(), series::headSize + series::pairSize);
  EXPECT_EQ(series.str()[0], 1);
}

TEST_F(LogReaderTest, ALastRecordWithoutItsFilesLineIsCut) {
  // The log ends in "</nf>12" and a line feed. Cutting two bytes leaves "</nf>1", which still
  // looks like a number, so the missing line feed is what gives the cut away.
  const std::string whole = testing::logBytes(2, twoRecords());
  const struct {
    const char* what;
    std::string log;
    bool cut;
  } cases[] = {
      {"whole", whole, false},
      {"no record", testing::logHead(0), false},
      {"cut inside the files line", whole.substr(0, whole.size() - 2), true},
      {"its last line feed cut", whole.substr(0, whole.size() - 1), true},
      {"cut before the files line", whole.substr(0, whole.rfind("</nf>")), true},
      {"a files line without its number", whole.substr(0, whole.rfind("</nf>") + 5) + "\n", true},
      {"a long last line", whole + "A    \\" + std::string(100, 'x') + " </n>\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases reuse one folder, so the index of the case before is removed.
    fs::remove(dir / "MURAC.LRW");
    LogReader reader(writeDrive(c.log));
    EXPECT_EQ(reader.lastRecordCut(), c.cut);
  }
}

TEST_F(LogReaderTest, MoreRecordsThanTheCountRewritesTheCountAndStops) {
  const std::string path = writeDrive(testing::logBytes(1, twoRecords()));
  // The reader runs in a child process, which ends with code 1. What it wrote to the log stays on
  // disk, so the parent can check the corrected count afterwards.
  EXPECT_EXIT(LogReader(path).index(), ::testing::ExitedWithCode(1),
              "^fatal: Corrupt log! For best results, erase it\n$");
  EXPECT_EQ(dir.readFile("MURAC.LOG").substr(0, 2), std::string("\x02\x00", 2));
  // With the count corrected to 2 the same log now opens and reads normally.
  LogReader again(path);
  EXPECT_EQ(again.index().size(), 2u);
  EXPECT_EQ(again.index()[1].files, 12);
}

TEST_F(LogReaderTest, RecordCommittedAfterTheOpenIsNotTakenForDamage) {
  // An analysis may append its record while a report holds the log open: the reader keeps to the log
  // as it was opened instead of "repairing" a count that is about to be written.
  const auto records = twoRecords();
  const std::string path = writeDrive(testing::logBytes(1, {records[0]}));
  LogReader reader(path);
  {
    // Only the record is appended. The count in the head stays 1, as it does between the two steps
    // of a commit.
    std::ofstream log(path, std::ios::binary | std::ios::app);
    log << testing::recordText(records[1]);
  }
  ASSERT_EQ(reader.index().size(), 1u);
  EXPECT_EQ(reader.index()[0].files, 3);
  EXPECT_EQ(reader.index()[0].changes, 0);
  EXPECT_TRUE(notices.messages.empty());
}

// A commit writes its record before the log's count. A reader that opened the log between the two
// sees one record more than the count; that is no damage while the commit mark is there, or once the
// count has changed: the reader keeps to the log as it was opened and repairs nothing.
TEST_F(LogReaderTest, RecordOfACommitUnderwayIsNoDamage) {
  for (const bool countWritten : {false, true}) {
    SCOPED_TRACE(countWritten);
    const std::string path = writeDrive(testing::logBytes(1, twoRecords()));
    // The reader must open the log before the count changes or the mark appears, since the test is
    // about what it finds out later.
    LogReader reader(path);
    if (countWritten)
      dir.writeFile("MURAC.LOG", testing::logBytes(2, twoRecords()));
    else
      dir.writeFile("MURAC.$$C", "the analysis is committing");
    ASSERT_EQ(reader.index().size(), 1u);
    EXPECT_EQ(reader.index()[0].files, 3);
    // The record ends where its own text ends, although the reader saw more bytes behind it when
    // it opened the log.
    EXPECT_EQ(
        reader.recordEnd(0),
        reader.index()[0].offset + static_cast<std::int64_t>(testing::recordText(twoRecords()[0]).size()));
    EXPECT_EQ(dir.readFile("MURAC.LOG").substr(0, 1), countWritten ? "\x02" : "\x01");
    // Clears the mark for the next pass. Where none was written, remove just returns false.
    fs::remove(dir / "MURAC.$$C");
  }
  EXPECT_TRUE(notices.messages.empty());
}

TEST_F(LogReaderTest, DamagedHeadsEndTheProgram) {
  struct Case {
    const char* what;
    std::string logName;
    // An absent value means that the file is not written at all, while an empty text makes an
    // empty file. The two give different messages.
    std::optional<std::string> log;
    std::optional<std::string> pathList;
    const char* text;
  };
  // The list starts with a length byte and the nine letters of "MURA Path", so its first ten bytes
  // are a whole signature with no count behind it.
  const std::string goodPaths = testing::pathListBytes(0, {});
  const std::string goodLog = testing::logBytes(0, {});
  const Case cases[] = {
      {"empty log", "MURAC.LOG", "", goodPaths, " QLR log 030"},
      {"log shorter than its head", "MURAC.LOG", goodLog.substr(0, 9), goodPaths, " QLR log 030"},
      {"other log signature", "MURAC.LOG", std::string("\x01\x00MURA Lag\0", 11), goodPaths, " QLR log 030"},
      {"no log", "MURAC.LOG", std::nullopt, goodPaths, " QLR log 010 "},
      {"no path list", "MURAC.LOG", goodLog, std::nullopt, " QLR 001"},
      {"other path signature", "MURAC.LOG", goodLog, std::string("\x09MURA Pxth\0\0", 12), " QLR path 003"},
      {"path list without count", "MURAC.LOG", goodLog, goodPaths.substr(0, 10), " QLR path 003"},
      {"no extension", "MURAC", goodLog, goodPaths, "QLR ctr 010"},
      {"dot only in the folder", "a.b/MURAC", goodLog, goodPaths, "QLR ctr 010"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A folder for each case, so that a file left out is really missing and not left over from the
    // case before.
    testing::TempDir here;
    // The folder part of the name, empty or "a.b/", so that the path list lands beside the log.
    const std::string base = c.logName.substr(0, c.logName.rfind("MURAC"));
    if (c.log) here.writeFile(c.logName, *c.log);
    if (c.pathList) here.writeFile(base + "MURAC.PTH", *c.pathList);
    if (!c.log && !c.pathList) here.makeDir(base);
    // Constructing the reader is enough to end the program: the heads are checked before index()
    // is called. The pattern is anchored at both ends, so the message must match as a whole.
    EXPECT_EXIT(LogReader(here / c.logName), ::testing::ExitedWithCode(1),
                "^fatal: " + std::string(c.text) + "\n$");
  }
}

}  // namespace
}  // namespace mura

/*
 * Checks what LogReader extracts from log folders written to a temporary directory: one record's
 * totals and changes, the binary series, and the history of a single path. The first tests share
 * one list of three records and compare with exact text or bytes. The last one builds a log of
 * several megabytes and compares the block-wise search with a line-by-line model, over the whole
 * log and over ranges of records.
 */
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "log_fixture.h"
#include "reports/log_lines.h"
#include "reports/log_reader.h"
#include "store/memory.h"
#include "support/recording_notices.h"
#include "support/temp_dir.h"

namespace mura {
namespace {

using testing::FixtureRecord;

class ExtractionTest : public ::testing::Test {
 protected:
  // The expected dates are UTC texts, so the result must not depend on the machine's time zone.
  void SetUp() override { testing::useUtc(); }
  std::string write(std::uint16_t count, const std::vector<FixtureRecord>& records) {
    return testing::writeLogFolder(dir, count, records);
  }

  testing::TempDir dir;
  testing::RecordingNotices notices;
};

// Three records one day apart. The first has a negative free count, no percentage and no changes;
// the second mixes in a CR and a "</ps>2" line, which is no change and must not appear among them;
// the third changes a file of the second again, which gives that file a history of two lines.
const std::vector<FixtureRecord> records = {
    {.time = 1700000000, .bytesFree = "-999", .percent = "", .changes = {}, .directories = "3", .files = "9"},
    {.time = 1700086400,
     .bytesFree = "85899345920",
     .percent = "12.5",
     .changes = {"A    \\DOS\\NEW.EXE </n>", "A    \\DOS\\NEWER.TXT </b>+5\r", "</ps>2"},
     .directories = "4",
     .files = "400000"},
    {.time = 1700172800, .bytesFree = "1", .percent = "1", .changes = {"A    \\DOS\\NEW.EXE </b>+12"}},
};

TEST_F(ExtractionTest, ReadRecordGivesTotalsAndFormattedChanges) {
  LogReader reader(write(3, records));
  std::ostringstream out;
  // Record numbers start at 0, so this is the record of 1700086400. The CR after "+5" ends the
  // change there, which is why it lacks the word "bytes" that the last record's "+12 bytes" has.
  auto header = reader.readRecord(1, out, LineEnd::crLf);
  ASSERT_TRUE(header);
  EXPECT_EQ(out.str(),
            "A    \\DOS\\NEW.EXE   new\r\n"
            "A    \\DOS\\NEWER.TXT  +5\r\n");  // cut at the CR
  EXPECT_EQ(header->dateText, "Wed Nov 15 22:13:20 2023");
  EXPECT_EQ(header->bytesFreeText, "85899345920");
  EXPECT_EQ(header->percentUnusedText, "12.5");
  EXPECT_EQ(header->directoriesText, "4");
  EXPECT_EQ(header->filesText, "400000");

  std::ostringstream none;
  header = reader.readRecord(0, none, LineEnd::crLf);
  ASSERT_TRUE(header);
  EXPECT_EQ(none.str(), "");
  // An empty percentage comes back as no value, not as an empty text.
  EXPECT_FALSE(header->percentUnusedText);
  EXPECT_EQ(header->bytesFreeText, "-999");

  std::ostringstream last;
  // A number past the end gives the last record: 99 of 3 reads record 2.
  header = reader.readRecord(99, last, LineEnd::crLf);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->dateText, "Thu Nov 16 22:13:20 2023");
  EXPECT_EQ(last.str(), "A    \\DOS\\NEW.EXE  +12 bytes\r\n");
}

TEST_F(ExtractionTest, ReadRecordOfAZeroEntryOrShortMemoryGivesNone) {
  // The head counts 4 records but only 3 are written, so number 3 is within the count and has no
  // record behind it. That gives none silently, while low memory gives none with a notice.
  LogReader reader(write(4, records));
  std::ostringstream out;
  EXPECT_FALSE(reader.readRecord(3, out, LineEnd::crLf));
  EXPECT_TRUE(notices.messages.empty());

  store::forceMemoryLow(true);
  auto header = reader.readRecord(1, out, LineEnd::crLf);
  // Switched off before the checks, since the setting is not tied to this test's objects and would
  // carry over to later code.
  store::forceMemoryLow(false);
  EXPECT_FALSE(header);
  EXPECT_EQ(notices.texts(), std::vector<std::string>{"Low Memory; action incomplete"});
}

TEST_F(ExtractionTest, SeriesIsWideLittleEndian) {
  LogReader reader(write(2, {records[0], records[1]}));
  std::ostringstream free, files, other;
  // Series 0 is the free bytes and 1 the files; each is a 4-byte count, then an 8-byte time and an
  // 8-byte value per record, 36 bytes for two records. An unknown number such as 7 still writes
  // the count, but no points.
  reader.writeSeries(0, free);
  reader.writeSeries(1, files);
  reader.writeSeries(7, other);
  auto le = [](std::uint64_t v, int n) {
    std::string s;
    // Takes the lowest byte first; -999 goes in as its 64-bit two's complement pattern.
    for (int i = 0; i < n; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
    return s;
  };
  EXPECT_EQ(free.str(), le(2, 4) + le(1700000000, 8) + le(static_cast<std::uint64_t>(-999), 8) +
                            le(1700086400, 8) + le(85899345920, 8));
  EXPECT_EQ(files.str(), le(2, 4) + le(1700000000, 8) + le(9, 8) + le(1700086400, 8) + le(400000, 8));
  EXPECT_EQ(other.str(), le(2, 4));
}

TEST_F(ExtractionTest, FileHistoryReadsTheWholeDateNumber) {
  LogReader reader(write(3, records));
  const std::string heading = "YY/MM/DD  TIME  CHANGE\r\n";
  auto history = [&](const std::string& name) {
    std::ostringstream out;
    reader.writeFileHistory(out, LineEnd::crLf, name);
    return out.str();
  };
  EXPECT_EQ(history("\\DOS\\NEW.EXE"), "\\DOS\\NEW.EXE\r\n" + heading +
                                           "23/11/15 22:13  new\r\n"
                                           "23/11/16 22:13 +12 bytes\r\n");
  // Only the whole path: the longer name with the same beginning is another file.
  EXPECT_EQ(history("\\DOS\\NEW"), "\\DOS\\NEW\r\n" + heading);
  EXPECT_EQ(history("\\NONE.TXT"), "\\NONE.TXT\r\n" + heading);
  // Here nothing is written at all, unlike a path without changes, which still gets its name and
  // the heading.
  EXPECT_EQ(history("x"), "");
}

TEST_F(ExtractionTest, FileHistoryMatchesTheWholePathOnly) {
  // Near misses around one path: a longer extension, a longer directory, a name with a blank, the
  // same name with a blank at its end, and a drive in place of the attribute field.
  const std::vector<FixtureRecord> paths = {
      {.time = 1700000000,
       .changes = {"A    \\src\\new.c </n>", "A    \\src\\new.cc </n>", "A    \\old\\src\\new.c </n>",
                   "A    \\src\\my new.c </n>", "A    \\src\\my new.c  </n>", " H   \\src\\new.c </b>-4096",
                   "C:\\src\\new.c </a>"}},
  };
  LogReader reader(write(1, paths));
  auto lines = [&](const std::string& path) {
    std::vector<std::string> found;
    reader.forEachChangeOf(path, [&](const LogReader::FileChange& c) {
      found.push_back(std::string(c.change.attributes) + "|" + std::string(c.change.value) + "|" +
                      std::to_string(c.change.tag));
    });
    return found;
  };
  using V = std::vector<std::string>;
  // Each entry is attributes|value|tag, where tag 2 comes from "</n>", 1 from "</b>" and 0 from
  // "</a>". The line that starts with "C:" matches too, with empty attributes.
  EXPECT_EQ(lines("\\src\\new.c"), (V{"A    ||2", " H   |-4096|1", "||0"}));
  EXPECT_EQ(lines("\\src\\my new.c"), (V{"A    ||2"}));
  EXPECT_EQ(lines("\\src\\my new.c "), (V{"A    ||2"}));  // a name that ends in a blank
  EXPECT_EQ(lines("\\src\\new"), V{});
  EXPECT_EQ(lines("src\\new.c"), V{});
}

// The history searches the body in blocks of 1 MiB and parses only the lines that hold the path.
// Against a plain line-by-line reading of a log of several blocks, with lines of every length, so
// that block ends fall inside paths, inside lines and on line ends; with a line longer than a block,
// lines before the first record, date lines and longer paths that hold the path.
TEST_F(ExtractionTest, FileHistoryOverManyBlocksEqualsALineByLineReading) {
  const std::string path = "\\home\\ann\\notes.txt";
  std::mt19937 rng(11);
  std::string body = "A    " + path + " </n>\n";  // before the first record: record 0, dated 0
  std::int64_t time = 1700000000;
  // Within this test the name means the number of records written and hides the list above.
  unsigned records = 0;
  while (body.size() < 3500000) {
    if (records == 3) body += "A    \\" + std::string(1500000, 'x') + path + " </n>\n";  // beyond a block
    // Each record is dated 600 seconds after the one before, so a change paired with the wrong
    // date shows up.
    body += "</d>" + std::to_string(time += 600) + "\n</bf>5\n";
    ++records;
    const int lines = static_cast<int>(rng() % 4000);
    for (int i = 0; i < lines; ++i) {
      switch (rng() % 8) {
        case 0:
          body += "A    " + path + " </b>+" + std::to_string(rng() % 1000) + "\n";
          break;
        case 1:
          body += "A    " + path + ".bak </n>\n";  // another file
          break;
        case 2:
          body += "  R  \\x" + path + " </t>\n";  // another file, the path inside it
          break;
        default:
          body += "A    \\d" + std::string(rng() % 300, 'f') + " </a>\n";
      }
    }
    body += "</nd>1\n</nf>2\n";
  }
  body += "A    " + path + " </a>";  // the last line has no line feed
  const std::string log =
      dir.writeFile("MURAC.LOG", testing::logHead(static_cast<std::uint16_t>(records)) + body);
  dir.writeFile("MURAC.PTH", testing::pathListBytes(0, {}));

  struct Change {
    unsigned record;
    std::int64_t time;
    std::string value;
    bool operator==(const Change&) const = default;
  };
  // The model takes single lines from loglines, so the comparison is about blocks, record numbers
  // and dates; the matching rules are tested above.
  std::vector<Change> expected;
  {
    std::istringstream in(body);
    std::string line;
    unsigned dates = 0;
    std::int64_t date = 0;
    unsigned record = 0;
    while (std::getline(in, line)) {
      if (line.find("</d>") != std::string::npos) {
        date = loglines::dateValue(line).value_or(0);
        // The first date line gives record 0, the same number as the lines before it, which differ
        // only by their date of 0.
        record = dates++;
      } else if (loglines::changeLineOf(line, path)) {
        expected.push_back({record, date, std::string(loglines::parseChangeLine(line).value)});
      }
    }
  }
  // Guards against a comparison that passes because hardly anything matched.
  ASSERT_GT(expected.size(), 1000u);

  LogReader reader(log);
  for (const RecordRange range : {RecordRange{}, RecordRange{5, 9}, RecordRange{records - 1, records}}) {
    SCOPED_TRACE(range.first);
    std::vector<Change> found;
    reader.forEachChangeOf(
        path,
        [&](const LogReader::FileChange& c) {
          found.push_back({c.record, c.time, std::string(c.change.value)});
        },
        range);
    // Ranges are half-open: {5, 9} keeps records 5 to 8, and {records - 1, records} only the last,
    // with its unterminated line.
    std::vector<Change> want;
    for (const Change& c : expected)
      if (c.record >= range.first && c.record < range.end) want.push_back(c);
    EXPECT_EQ(found, want);
  }
}

}  // namespace
}  // namespace mura

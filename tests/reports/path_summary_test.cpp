/*
 * Checks the path list reader and the summary table made from it, on a MURAC.PTH that each test
 * builds next to a log without records. The opening helper writes the path list before the reader
 * is constructed and takes the head's count apart from the entries, so a test can make the two
 * disagree. Table tests compare the whole output; the others call readPathRecord until it returns
 * false.
 */
#include "reports/path_summary.h"

#include <gtest/gtest.h>

#include <sstream>

#include "log_fixture.h"
#include "support/recording_notices.h"
#include "support/temp_dir.h"

namespace mura {
namespace {

using testing::FixtureDirectory;

class PathSummaryTest : public ::testing::Test {
 protected:
  LogReader open(std::uint64_t count, const std::vector<FixtureDirectory>& dirs, std::string tail = "") {
    dir.writeFile("MURAC.PTH", testing::pathListBytes(count, dirs) + tail);
    return LogReader(dir.writeFile("MURAC.LOG", testing::logBytes(0, {})));
  }
  std::string listing(std::uint64_t count, const std::vector<FixtureDirectory>& dirs, PathOrder order) {
    LogReader reader = open(count, dirs);
    std::ostringstream out;
    writePathSummary(reader, out, LineEnd::crLf, order);
    return out.str();
  }

  testing::TempDir dir;
  testing::RecordingNotices notices;
};

// Fields are path, files, bytes and file offset. The rows stand in neither output order: by files
// they come out 40, 7, 3 and by bytes 4294967295, 100000, 2000.
const std::vector<FixtureDirectory> threeDirs = {
    {"C:\\", 3, 100000, 19},
    {"C:\\DOS\\", 40, 2000, 60},
    {"C:\\BIG\\", 7, 4294967295u, 900},
};

TEST_F(PathSummaryTest, BothOrdersByteForByte) {
  EXPECT_EQ(listing(3, threeDirs, PathOrder::byFiles),
            "FILES    BYTES  PATH\r\n"
            "   40     2000  C:\\DOS\\\r\n"
            "    7 4294967295  C:\\BIG\\\r\n"  // wider than its column: pushed right, one blank kept
            "    3   100000  C:\\\r\n");
  EXPECT_EQ(listing(3, threeDirs, PathOrder::byBytes),
            "    BYTES FILES  PATH\r\n"
            " 4294967295     7  C:\\BIG\\\r\n"
            "   100000     3  C:\\\r\n"
            "     2000    40  C:\\DOS\\\r\n");
}

TEST_F(PathSummaryTest, NoDirectoriesGiveTheHeadingOnly) {
  EXPECT_EQ(listing(0, {}, PathOrder::byFiles), "FILES    BYTES  PATH\r\n");
}

TEST_F(PathSummaryTest, SaturatedCountReadsEveryEntryToTheEnd) {
  std::vector<FixtureDirectory> many;
  for (int i = 0; i < 70000; ++i) many.push_back({"C:\\D" + std::to_string(i) + "\\", 1, 1, 19});
  // Needs more than 16 bits for its file count and more than 32 for its offset, so a narrowed
  // field shows.
  many.push_back({"C:\\WIDE\\", 70000, 5, 5000000000ull});
  LogReader reader = open(many.size(), many);
  EXPECT_EQ(reader.pathCount(), 65535u);
  std::uint64_t n = 0;
  PathSummaryEntry e;
  while (reader.readPathRecord(e)) ++n;
  EXPECT_EQ(n, many.size());
  // The read that ended the loop must leave e untouched for these checks to see the last entry.
  EXPECT_EQ(e.path, "C:\\WIDE\\");
  EXPECT_EQ(e.files, 70000);
  EXPECT_EQ(e.fileOffset, 5000000000ull);
}

TEST_F(PathSummaryTest, ReadingStopsAtTheCountOrAtADamagedEntry) {
  struct Case {
    const char* what;
    std::uint64_t count;
    std::string tail;
    std::vector<std::string> paths;
  };
  const std::vector<FixtureDirectory> two = {{"C:\\", 1, 1, 19}, {"C:\\A\\", 2, 2, 40}};
  // The explicit lengths keep the zero byte in the last tail. The \x04 literal is split because C
  // is a hex digit and would join the escape.
  const Case cases[] = {
      {"count below the entries", 1, "", {"C:\\"}},
      {"count above the entries", 5, "", {"C:\\", "C:\\A\\"}},
      {"entry cut short",
       5,
       std::string("\x04"
                   "C:\\B",
                   5),
       {"C:\\", "C:\\A\\"}},
      {"no string", 5, std::string("\xFF\x01\x00", 3), {"C:\\", "C:\\A\\"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogReader reader = open(c.count, two, c.tail);
    std::vector<std::string> paths;
    PathSummaryEntry e;
    while (reader.readPathRecord(e)) paths.push_back(e.path);
    EXPECT_EQ(paths, c.paths);
    // Once reading has ended, another call must not resume behind that point.
    EXPECT_FALSE(reader.readPathRecord(e));
  }
}

}  // namespace
}  // namespace mura

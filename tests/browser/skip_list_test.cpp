/*
 * Checks which directories a skip list file excludes and when a changed file is read again. The
 * tests write MURAC.PSK into a temporary folder, query it through contains(), and use the reads()
 * counter to tell a fresh read from a cached answer.
 */
#include "browser/skip_list.h"

#include <gtest/gtest.h>
#include <sys/time.h>

#include <string>

#include "support/temp_dir.h"

namespace {

// Sets access and modification time to a whole second, so a test decides whether the stamp
// differs, whatever the clock says.
void setTime(const std::string& path, long seconds) {
  struct timeval t[2] = {{seconds, 0}, {seconds, 0}};
  utimes(path.c_str(), t);
}

TEST(SkipList, LinesFromTheirFirstBackslashUpToOneWithout) {
  mura::testing::TempDir dir;
  const std::string path =
      dir.writeFile("MURAC.PSK", "C:\\DOS\\\r\nC:\\TEMP\r\nD:\\WIN\\B\\\nno backslash\r\nC:\\LATE\\\r\n");
  mura::SkipList list(path);
  const struct {
    const char* directory;
    bool skipped;
  } cases[] = {{"\\DOS\\", true},   {"\\WIN\\B\\", true},
               {"\\TEMP\\", false},  // the line lacks the last "\"
               {"\\TEMP", true},    {"\\DOS\\SUB\\", false},
               {"\\dos\\", false},  // case counts
               {"\\LATE\\", false}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(list.contains(c.directory), c.skipped) << c.directory;
  EXPECT_EQ(list.reads(), 1u);
}

TEST(SkipList, ReadOnceAndAgainOnlyWhenTheFileChanges) {
  mura::testing::TempDir dir;
  mura::SkipList list(dir / "MURAC.PSK");
  EXPECT_FALSE(list.contains("\\DOS\\"));  // missing: nothing is skipped
  // A missing file does not count as a read.
  EXPECT_EQ(list.reads(), 0u);

  setTime(dir.writeFile("MURAC.PSK", "C:\\DOS\\\r\n"), 1000000);
  for (int i = 0; i < 1000; ++i) EXPECT_TRUE(list.contains("\\DOS\\"));
  EXPECT_EQ(list.reads(), 1u);

  // Same size, new content: the time stamp tells.
  setTime(dir.writeFile("MURAC.PSK", "C:\\WIN\\\r\n"), 1000001);
  EXPECT_FALSE(list.contains("\\DOS\\"));
  EXPECT_TRUE(list.contains("\\WIN\\"));
  // Same time stamp, new size: so does the size.
  setTime(dir.writeFile("MURAC.PSK", "C:\\WIN\\\r\nC:\\DOS\\\r\n"), 1000001);
  EXPECT_TRUE(list.contains("\\DOS\\"));
  // One read for each of the three contents.
  EXPECT_EQ(list.reads(), 3u);

  std::remove((dir / "MURAC.PSK").c_str());
  EXPECT_FALSE(list.contains("\\WIN\\"));
}

}  // namespace

#include "browser/line_indexed_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

using mura::LineIndexedFile;
using mura::testing::TempDir;

std::vector<std::string> linesOf(LineIndexedFile& f) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < f.lineCount(); ++i) lines.push_back(f.line(i));
  return lines;
}

struct LinesCase {
  const char* name;
  std::string content;
  std::vector<std::string> lines;
};

TEST(LineIndexedFile, CountsLinesLikeTheListShowsThem) {
  const std::string eighty(80, 'x');
  const std::string hundred(100, 'y');
  const std::vector<LinesCase> cases = {
      {"final newline gives an empty last line", "a\nb\n", {"a", "b", ""}},
      {"no final newline, no extra line", "a\nb", {"a", "b"}},
      {"empty file is one empty line", "", {""}},
      {"80 characters and a newline", eighty + "\n", {eighty, ""}},
      {"a long line stays whole", hundred + "\n", {hundred, ""}},
      {"carriage return is cut", "a\r\nb\r\n", {"a", "b", ""}},
      {"text after a stray carriage return is cut", "ab\rcd\nef", {"ab", "ef"}},
      {"blank lines count", "\n\n", {"", "", ""}},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LineIndexedFile f;
    ASSERT_TRUE(f.open(dir.writeFile("f.txt", c.content)));
    EXPECT_TRUE(f.ok());
    EXPECT_EQ(f.fileSize(), static_cast<std::int64_t>(c.content.size()));
    EXPECT_EQ(linesOf(f), c.lines);
  }
}

// The widest line is measured as the list shows it: a CJK name takes two cells a character, an
// escaped byte three, so sideways scrolling reaches the end of either.
TEST(LineIndexedFile, LongestLineIsMeasuredInCells) {
  TempDir dir;
  struct Case {
    std::string lines;
    std::size_t cells;
  } cases[] = {
      {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.txt\r\nab", 10},  // 13 bytes
      {"new\xE9.txt\r\nab", 10},                               // 8 bytes
      {"e\xCC\x81\r\nab", 2},
  };
  for (const Case& c : cases) {
    LineIndexedFile f;
    ASSERT_TRUE(f.open(dir.writeFile("w.txt", c.lines)));
    EXPECT_EQ(f.longestLine(), c.cells) << c.lines;
  }
  // A line that begins in one block of the index's reads (64 KiB) and ends in the next, cut inside
  // a character: still 12 cells, not three a byte.
  std::string lines;
  while (lines.size() < 64 * 1024 - 5) lines += "ab\n";
  lines.resize(64 * 1024 - 5);
  lines += "\n\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\r\nab";
  LineIndexedFile f;
  ASSERT_TRUE(f.open(dir.writeFile("blocks.txt", lines)));
  EXPECT_EQ(f.longestLine(), 12u);
}

TEST(LineIndexedFile, LongestLineIgnoresLineEnds) {
  TempDir dir;
  LineIndexedFile f;
  ASSERT_TRUE(f.open(dir.writeFile("f.txt", "abc\r\n" + std::string(120, 'z') + "\r\nde")));
  EXPECT_EQ(f.longestLine(), 120u);
  EXPECT_EQ(f.line(1, 10), std::string(10, 'z'));
  EXPECT_EQ(f.line(3), "");  // beyond the last line
}

TEST(LineIndexedFile, MissingFileIsBadAndHasNoLines) {
  TempDir dir;
  LineIndexedFile f;
  EXPECT_FALSE(f.open(dir / "missing.txt"));
  EXPECT_FALSE(f.good());
  EXPECT_FALSE(f.ok());
  EXPECT_EQ(f.lineCount(), 0u);
  EXPECT_EQ(f.line(0), "");
}

// More than 32767 lines and more than 1,310,720 bytes are indexed whole; lines are read back in any
// order.
TEST(LineIndexedFile, IndexesLargeFiles) {
  TempDir dir;
  std::string content;
  const int lines = 70000;
  for (int i = 0; i < lines; ++i) content += "line " + std::to_string(i) + std::string(20, '.') + "\r\n";
  ASSERT_GT(content.size(), 1310720u);
  LineIndexedFile f;
  ASSERT_TRUE(f.open(dir.writeFile("big.txt", content)));
  EXPECT_TRUE(f.ok());
  EXPECT_EQ(f.lineCount(), static_cast<std::size_t>(lines) + 1);
  EXPECT_EQ(f.line(69999), "line 69999" + std::string(20, '.'));
  EXPECT_EQ(f.line(32768), "line 32768" + std::string(20, '.'));
  EXPECT_EQ(f.line(0), "line 0" + std::string(20, '.'));
  f.seekLine(40000);
  std::string read;
  std::getline(f.stream(), read);
  EXPECT_EQ(read, "line 40000" + std::string(20, '.') + "\r");
}

}  // namespace

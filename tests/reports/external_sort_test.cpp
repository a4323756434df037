/*
 * Sorts text files in a temporary directory with ExternalSorter and compares the output with a
 * literal text or with modelSort, a plain sort in memory. The sorted() helper writes the input,
 * runs the sorter and keeps its run count, so a test can tell whether merging took place. Small
 * SortLimits force many runs from few lines. The failure cases run as death tests because they end
 * the program, and OffsetTable is checked alone at the end.
 */
#include "reports/external_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "reports/offset_table.h"
#include "support/recording_notices.h"
#include "support/temp_dir.h"

namespace mura {
namespace {

// An independent model of the order: keys from the column on, byte order, input order for ties.
std::string modelSort(const std::vector<std::string>& lines, std::size_t column, bool descending) {
  std::vector<std::string> kept;
  for (auto line : lines) {
    // One CR is stripped before the empty check, so a line holding nothing but a CR is dropped
    // like an empty one.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) kept.push_back(line);
  }
  // A line no longer than the column is its own key: with column 6, "short" sorts as "short",
  // while "A    \B.TXT" sorts as "B.TXT".
  auto key = [column](const std::string& s) { return s.size() > column ? s.substr(column) : s; };
  std::stable_sort(kept.begin(), kept.end(), [&](const std::string& a, const std::string& b) {
    // Descending swaps the operands instead of reversing the result, so lines with equal keys keep
    // their input order both ways.
    return descending ? key(b) < key(a) : key(a) < key(b);
  });
  std::string out;
  for (const auto& s : kept) out += s + "\r\n";
  return out;
}

std::string join(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& s : lines) text += s + "\n";
  return text;
}

class ExternalSortTest : public ::testing::Test {
 protected:
  std::string sorted(const std::string& input, int column, char order, SortLimits limits = {}) {
    dir.writeFile("in.txt", input);
    {
      // The inner scope destroys the sorter before the directory is listed and the output read.
      ExternalSorter sorter("out.txt", "in.txt", column, order, LineEnd::crLf, limits);
      EXPECT_EQ(sorter.sort(), 1);
      runs = sorter.runCount();
    }
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"in.txt", "out.txt"}));  // no merge file left
    return dir.readFile("out.txt");
  }

  testing::TempDir dir;
  // Initialised from dir.path(), so it must stay declared after dir; it is then also destroyed
  // first.
  testing::CurrentDirectoryScope here{dir.path()};
  testing::RecordingNotices notices;
  std::size_t runs = 0;
};

TEST_F(ExternalSortTest, ChangeItemsByPathBothWays) {
  const std::string input = "A    \\B.TXT   new\nA    \\A.TXT   new\n\n  R  \\A.TXT   absent\nshort\nA\r\n";
  EXPECT_EQ(sorted(input, 6, 'A'),
            "A\r\n  R  \\A.TXT   absent\r\nA    \\A.TXT   new\r\nA    \\B.TXT   new\r\nshort\r\n");
  EXPECT_EQ(runs, 1u);  // sorted in memory, no merge file made
  EXPECT_EQ(sorted(input, 6, 'D'),
            "short\r\nA    \\B.TXT   new\r\nA    \\A.TXT   new\r\n  R  \\A.TXT   absent\r\nA\r\n");
}

TEST_F(ExternalSortTest, RunsBeyondTheSlotsAreMerged) {
  std::mt19937 rng(11);
  std::vector<std::string> lines;
  for (int i = 0; i < 401; ++i)
    lines.push_back("A    \\D" + std::to_string(rng() % 50) + "\\F" + std::to_string(i));
  // 401 lines against 400 slots leave one line over, the smallest input that needs a second run.
  EXPECT_EQ(sorted(join(lines), 6, 'A', {.slotCount = 400}), modelSort(lines, 6, false));
  EXPECT_EQ(runs, 2u);
}

TEST_F(ExternalSortTest, ManyRunsThroughSeveralMergePassesMatchTheModel) {
  std::mt19937 rng(5);
  for (const char order : {'A', 'D'}) {
    std::vector<std::string> lines;
    for (int i = 0; i < 3000; ++i) {
      std::string s(rng() % 40, ' ');
      // The few letters give many equal keys, which tests stability, and the two bytes above 0x7F
      // show whether bytes compare as unsigned.
      for (auto& c : s) c = static_cast<char>("AB\\xyz\xE9\x80 "[rng() % 9]);
      lines.push_back(s);
      if (rng() % 10 == 0) lines.push_back("");
    }
    // 2 runs per pass at most, so 750 runs need ten passes.
    EXPECT_EQ(sorted(join(lines), 3, order, {.slotCount = 4, .blockBytes = 4096}),
              modelSort(lines, 3, order == 'D'));
    EXPECT_GT(runs, 700u);
  }
}

TEST_F(ExternalSortTest, LongChangeLinesAreSortedNotRefused) {
  // The prefix is 6 characters, so the third line has exactly maxRecordLength, the longest
  // accepted. Three lines in two slots also send long records through a merge.
  const std::vector<std::string> lines = {"A    \\" + std::string(600, 'z') + " </n>",
                                          "A    \\" + std::string(600, 'b'),
                                          "A    \\" + std::string(maxRecordLength - 6, 'm')};
  EXPECT_EQ(sorted(join(lines), 6, 'A', {.slotCount = 2}), modelSort(lines, 6, false));
}

TEST_F(ExternalSortTest, EmptyInputGivesEmptyOutput) {
  EXPECT_EQ(sorted("", 6, 'A'), "");
  EXPECT_EQ(sorted("\n\r\n\n", 6, 'A'), "");
  EXPECT_EQ(runs, 0u);
}

TEST_F(ExternalSortTest, FailuresEndTheProgramAndLeaveNoMergeFile) {
  // Three records fill a run of two slots, so the merge file exists when the long line comes.
  dir.writeFile("long.txt", "a\nb\nc\n" + std::string(maxRecordLength + 1, 'x') + "\n");
  // The child process shares the directory, so the parent can check afterwards what the failed
  // sort left there.
  EXPECT_EXIT(ExternalSorter("out.txt", "long.txt", 6, 'A', LineEnd::crLf, {.slotCount = 2}).sort(),
              ::testing::ExitedWithCode(1), "^fatal: Record too long\n$");
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"long.txt", "out.txt"}));
  EXPECT_EXIT(ExternalSorter("out.txt", "missing.txt", 6, 'A', LineEnd::crLf), ::testing::ExitedWithCode(1),
              "^fatal: missing.txt\n$");
  dir.writeFile("in.txt", "x\n");
  dir.makeDir("folder");
  EXPECT_EXIT(ExternalSorter("folder", "in.txt", 6, 'A', LineEnd::crLf), ::testing::ExitedWithCode(1),
              "^fatal: folder\n$");
}

TEST(OffsetTable, GrowsByItsStepThenByHalfItsSize) {
  OffsetTable table(1, 1);
  // The values pass 32 bits from the second one on, so an entry stored too narrowly would fail the
  // check of table[3].
  for (std::int64_t i = 0; i < 5; ++i) {
    ASSERT_TRUE(table.add(i * 5000000000));
    EXPECT_EQ(table.capacity(), static_cast<std::size_t>(i + 1));
  }
  while (table.count() < 1024) table.add(1);
  // This add finds 1024 entries held, so the capacity goes to 1024 + 512 = 1536, and the new entry
  // must still land at index 1024.
  table.add(2);
  EXPECT_EQ(table.capacity(), 1024u + 512u);
  EXPECT_EQ(table[3], 15000000000);
  EXPECT_EQ(table[1024], 2);
}

}  // namespace
}  // namespace mura

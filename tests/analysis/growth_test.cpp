// Growth over real analyses of a tree: what each directory gained or lost, over every span, and the
// growth file kept in step with the log when a run is killed or the disk is full.
#include <sys/mount.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <thread>

#include "analysis_fixture.h"
#include "support/tmpfs_mount.h"
#include "reports/growth.h"
#include "reports/log_reader.h"
#include "reports/subtree_summary.h"
#include "store/drive_commit.h"
#include "store/growth_file.h"

namespace mura::testing {
namespace {

using Rows = std::map<std::string, std::pair<std::int64_t, std::int64_t>>;  // path: files, bytes

class GrowthTest : public AnalysisTest {
 public:
  Growth growth(unsigned baseline, GrowthOptions options = {}) {
    LogReader reader(data + "/MURAC.LOG");
    return computeGrowth(reader, baseline, options);
  }
  // Both rankings as one map.
  static Rows rows(const Growth& g) {
    Rows out;
    for (const auto* list : {&g.grown, &g.shrunk})
      for (const auto& r : *list) out[r.path] = {r.files, r.bytes};
    return out;
  }
  std::vector<RecordIndexEntry> index() {
    LogReader reader(data + "/MURAC.LOG");
    return reader.index();
  }
  // Files and bytes of the whole tree as it is now.
  std::pair<std::int64_t, std::int64_t> treeTotals() const {
    std::int64_t files = 0, bytes = 0;
    for (const auto& e : fs::recursive_directory_iterator(tree))
      if (e.is_regular_file()) {
        ++files;
        bytes += static_cast<std::int64_t>(e.file_size());
      }
    return {files, bytes};
  }
  std::vector<store::GrowthBlock> blocks() const {
    store::GrowthFileReader reader(data + "/MURAC.GRW");
    std::vector<store::GrowthBlock> out;
    store::GrowthBlock b;
    while (reader.next(b)) out.push_back(b);
    EXPECT_FALSE(reader.damaged());
    return out;
  }
};

TEST_F(GrowthTest, EveryKindOfChangeCountsInItsOwnDirectoryAndTheSubtreesAddUpToTheDrive) {
  file("grow/f", 100);
  file("shrink/f1", 50);
  file("shrink/f2", 70);
  file("gone/f", 5);
  file("gone/x/f", 10);
  file("same/f", 1);
  file("old/f", 30);
  analyze();
  const auto before = treeTotals();
  EXPECT_TRUE(blocks().empty());  // a first analysis has no growth

  file("grow/f", 1000, baseTime + 2);
  file("grow/g", 24);
  remove("shrink/f2");
  remove("gone");
  file("new/f", 7);
  file("new/sub/f", 3);
  rename("old", "renamed");
  file("same/f", 1, baseTime + 2);  // re-dated, not grown
  analyze();
  const auto after = treeTotals();

  const Rows expected = {
      {"C:\\grow\\", {1, 924}},     {"C:\\shrink\\", {-1, -70}}, {"C:\\gone\\", {-1, -5}},
      {"C:\\gone\\x\\", {-1, -10}}, {"C:\\new\\", {1, 7}},       {"C:\\new\\sub\\", {1, 3}},
      {"C:\\old\\", {-1, -30}},     {"C:\\renamed\\", {1, 30}},
  };
  const Growth own = growth(1);
  EXPECT_EQ(rows(own), expected);
  EXPECT_EQ(own.analyses, 1u);
  EXPECT_EQ(own.unknown, 0u);
  EXPECT_EQ(own.files, after.first - before.first);
  EXPECT_EQ(own.bytes, after.second - before.second);

  const Growth sub = growth(1, {GrowthKey::bytes, true, 0});
  const Rows all = rows(sub);
  ASSERT_TRUE(all.count("C:\\"));
  EXPECT_EQ(all.at("C:\\"), std::make_pair(after.first - before.first, after.second - before.second));
  EXPECT_EQ(all.at("C:\\gone\\"), std::make_pair(std::int64_t{-2}, std::int64_t{-15}));
  const auto idx = index();
  EXPECT_EQ(all.at("C:\\").first, idx[1].files - idx[0].files);

  // Ranked by bytes: growth largest first, shrinkage most negative first.
  ASSERT_GE(own.grown.size(), 2u);
  EXPECT_EQ(own.grown[0].path, "C:\\grow\\");
  EXPECT_EQ(own.shrunk[0].path, "C:\\shrink\\");
  const Growth byFiles = growth(1, {GrowthKey::files, false, 2});
  ASSERT_EQ(byFiles.grown.size(), 2u);  // four directories with +1 file, in path order
  EXPECT_EQ(byFiles.grown[0].path, "C:\\grow\\");
  EXPECT_EQ(byFiles.grown[1].path, "C:\\new\\");
}

// A file in place of a directory: the directory and all below it are gone, not hidden.
TEST_F(GrowthTest, ADirectoryReplacedByAFileIsGoneWithEverythingBelowIt) {
  file("swap/f", 5);
  file("swap/sub/deeper/f", 40);
  analyze();
  const auto before = treeTotals();
  remove("swap");
  file("swap", 6);
  analyze();
  const auto after = treeTotals();
  const Growth g = growth(1);
  EXPECT_EQ(rows(g), (Rows{{"C:\\", {1, 6}}, {"C:\\swap\\", {-1, -5}}, {"C:\\swap\\sub\\deeper\\", {-1, -40}}}));
  EXPECT_EQ(g.files, after.first - before.first);
  EXPECT_EQ(g.bytes, after.second - before.second);
  EXPECT_EQ(log().find("</ps>"), std::string::npos);  // nothing taken for unreadable
  analyze();
  EXPECT_TRUE(rows(growth(2)).empty());  // nothing left behind to carry
}

TEST_F(GrowthTest, SpansCountTheAnalysesAfterTheirBaseline) {
  file("a/f", 10);
  analyze();
  file("a/g", 100);  // record 2
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  analyze();
  file("b/f", 1000);  // record 3
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  analyze();
  remove("a/g");  // record 4
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  analyze();
  const auto idx = index();
  ASSERT_EQ(idx.size(), 4u);
  ASSERT_LT(idx[1].time, idx[2].time);

  LogReader reader(data + "/MURAC.LOG");
  struct Case {
    const char* name;
    unsigned baseline;
    Rows rows;
  } cases[] = {
      {"whole log", 1, {{"C:\\b\\", {1, 1000}}}},
      {"--last 1", baselineForLast(reader, 1), {{"C:\\a\\", {-1, -100}}}},
      {"--last 3", baselineForLast(reader, 3), {{"C:\\b\\", {1, 1000}}}},
      {"--last 9", baselineForLast(reader, 9), {{"C:\\b\\", {1, 1000}}}},
      {"--since record 2", baselineSince(reader, idx[1].time), {{"C:\\b\\", {1, 1000}}}},
      {"--since record 3",
       baselineSince(reader, idx[2].time),
       {{"C:\\a\\", {-1, -100}}, {"C:\\b\\", {1, 1000}}}},
      {"--since just after record 2",
       baselineSince(reader, idx[1].time + 1),
       {{"C:\\a\\", {-1, -100}}, {"C:\\b\\", {1, 1000}}}},
      {"--since before the log", baselineSince(reader, idx[0].time - 100), {{"C:\\b\\", {1, 1000}}}},
      {"the last record", 4, {}},
      {"beyond the last", 9, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Growth g = computeGrowth(reader, c.baseline, {});
    EXPECT_EQ(rows(g), c.rows);
    EXPECT_EQ(g.analyses, g.last - g.baseline);
  }
  EXPECT_EQ(computeGrowth(reader, baselineForLast(reader, 1), {}).baseline, 3u);
}

TEST_F(GrowthTest, ALogMadeBeforeGrowthWasKeptHasGrowthFromItsNextAnalysis) {
  file("a/f", 10);
  analyze();
  file("a/g", 20);
  analyze();
  fs::remove(data + "/MURAC.GRW");
  file("b/f", 30);
  analyze();
  const Growth g = growth(1);
  EXPECT_EQ(g.analyses, 2u);
  EXPECT_EQ(g.unknown, 1u);
  EXPECT_EQ(rows(g), (Rows{{"C:\\b\\", {1, 30}}}));

  // Erased and begun again: the old blocks name records of the old log and are not taken.
  const auto old = blocks();
  fs::remove(data + "/MURAC.LOG");
  fs::remove(data + "/MURAC.FIL");
  fs::remove(data + "/MURAC.PTH");
  fs::remove(data + "/MURAC.LRC");
  fs::remove(data + "/MURAC.SUM");
  analyze();
  EXPECT_TRUE(blocks().empty());
  EXPECT_EQ(growth(1).unknown, 0u);
  ASSERT_EQ(old.size(), 1u);
}

// Fills the disk for the growth work file once the analysis is under way (a run removes stale work
// files when it starts).
std::string growthWork;
// The growth work file cannot be made: a folder has its name. (A link planted there is removed, never
// followed, so it cannot stand for a full disk.)
void blockGrowthWorkFile(const char* point) {
  if (std::strcmp(point, "directory") == 0 && !fs::exists(growthWork)) fs::create_directory(growthWork);
}

TEST_F(GrowthTest, KilledAtAnyStepOfTheCommitTheGrowthFileStaysInStepWithTheLog) {
  file("a/f", 10);
  analyze();
  file("a/g", 20);
  analyze();
  const std::string before = temp / "before";
  fs::copy(data, before, fs::copy_options::recursive);
  file("b/f", 30);
  remove("a/g");
  const Rows third = {{"C:\\a\\", {-1, -20}}, {"C:\\b\\", {1, 30}}};

  const std::pair<const char*, int> points[] = {{"directory", 1}, {"begin", 1},      {"marked", 1},
                                                {"log", 1},       {"drive file", 1}, {"path list", 1},
                                                {"side file", 1}, {"side file", 2},  {"done", 1}};
  for (const auto& [point, nth] : points) {
    SCOPED_TRACE(std::string(point) + " " + std::to_string(nth));
    fs::remove_all(data);
    fs::copy(before, data, fs::copy_options::recursive);
    analyzeKilledAt(point, nth);
    // Every block names a record of the log; the record of the killed run has its block exactly when
    // the log holds it.
    const auto idx = index();
    const auto got = blocks();
    ASSERT_EQ(got.size() + 1, idx.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(static_cast<std::int64_t>(got[i].recordOffset), idx[i + 1].offset);
      EXPECT_EQ(got[i].recordTime, idx[i + 1].time);
    }
    // And the next run logs the rest: over the whole log the growth is the tree's.
    analyze();
    const Growth g = growth(2);
    EXPECT_EQ(g.unknown, 0u);
    EXPECT_EQ(rows(g), third);
  }
}

TEST_F(GrowthTest, AGrowthFileThatCannotBeWrittenStopsTheRunAndChangesNothing) {
  file("a/f", 10);
  analyze();
  file("a/g", 20);
  analyze();
  const std::string log = this->log(), grw = dataFile("MURAC.GRW"), fil = dataFile("MURAC.FIL");
  file("b/f", 30);
  growthWork = data + "/MURAC.$$G";
  EXPECT_EXIT(
      {
        store::setCrashPointHook(blockGrowthWorkFile);
        analyzeDrives("C", data);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(1), "fatal: Analysis not stored: Is a directory\n");
  EXPECT_EQ(this->log(), log);
  EXPECT_EQ(dataFile("MURAC.GRW"), grw);
  EXPECT_EQ(dataFile("MURAC.FIL"), fil);
  fs::remove(growthWork);  // the folder in the way taken away, the next run logs the change
  analyze();
  EXPECT_EQ(rows(growth(2)), (Rows{{"C:\\b\\", {1, 30}}}));
}


TEST_F(GrowthTest, SubtreeRankingSumsEveryDirectoryBelowExactlyBeyondFourGiB) {
  file("a/f", 10);
  file("a/b/f", 5ull << 30);  // sparse: the path list's 32-bit sum wraps
  file("a/b/c/f", 1);
  file("d/f", 100);
  file("d/g", 100);
  analyze();
  auto report = [&](PathOrder order) {
    LogReader reader(data + "/MURAC.LOG");
    std::ostringstream out;
    writeSubtreeSummary(rankedSubtrees(reader, order), out, LineEnd::crLf);
    return out.str();
  };
  EXPECT_EQ(report(PathOrder::byBytes),
            "          BYTES       SIZE      FILES  PATH\r\n"
            "     5368709331    5.0 GiB          5  C:\\\r\n"
            "     5368709131    5.0 GiB          3  C:\\a\\\r\n"
            "     5368709121    5.0 GiB          2  C:\\a\\b\\\r\n"
            "            200      200 B          2  C:\\d\\\r\n"
            "              1        1 B          1  C:\\a\\b\\c\\\r\n");
  const std::string byFiles = report(PathOrder::byFiles);
  EXPECT_NE(byFiles.find("C:\\a\\b\\\r\n            200"), std::string::npos);  // equal counts in path order
}


TEST_F(GrowthTest, ADirectoryCarriedOverUnchangedHasNotGrown) {
  file("m/x", 10);
  file("m/sub/y", 20);
  file("top", 1);
  analyze();
  const std::string mountPoint = tree + "/m";
  TmpfsMount mount(mountPoint, "1m");
  if (!mount.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(mount.error());
  file("top", 5, baseTime + 2);
  analyze();
  EXPECT_EQ(rows(growth(1)), (Rows{{"C:\\", {0, 4}}}));
}


std::uint64_t quadAt(const std::string& bytes, std::size_t at) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i)
    v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return v;
}

TEST_F(GrowthTest, ADamagedGrowthFileLosesOnlyWhatIsDamaged) {
  file("a/f", 1);
  analyze();
  for (const char* name : {"b/f", "c/f", "d/f"}) {
    file(name, 10);
    analyze();
  }
  const std::string good = dataFile("MURAC.GRW");
  const std::size_t second = 12 + 40 + quadAt(good, 12 + 24);  // the block of record 3

  // An entry that does not add up, or a byte changed within a path: that record is unknown, the
  // others count.
  Growth g;
  for (std::size_t at : {second + 40, second + 44}) {
    std::string bad = good;
    bad[at] = static_cast<char>(bad[at] == 'c' ? 'x' : 200);
    temp.writeFile("data/MURAC.GRW", bad);
    g = growth(1);
    EXPECT_TRUE(g.damaged);
    EXPECT_EQ(g.unknown, 1u);
    EXPECT_EQ(rows(g), (Rows{{"C:\\b\\", {1, 10}}, {"C:\\d\\", {1, 10}}}));
  }

  // Cut inside the second block: the blocks from there on are lost, and the next analysis drops the
  // cut one and goes on after the first.
  temp.writeFile("data/MURAC.GRW", good.substr(0, second + 48));
  g = growth(1);
  EXPECT_EQ(g.unknown, 2u);
  EXPECT_EQ(rows(g), (Rows{{"C:\\b\\", {1, 10}}}));
  file("e/f", 10);
  analyze();
  g = growth(1);
  EXPECT_FALSE(g.damaged);
  EXPECT_EQ(g.unknown, 2u);
  EXPECT_EQ(rows(g), (Rows{{"C:\\b\\", {1, 10}}, {"C:\\e\\", {1, 10}}}));
}

}  // namespace
}  // namespace mura::testing

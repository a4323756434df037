// The user's exclude files on real trees: what they leave out is neither stored nor compared, it is
// counted on the record, and a change of the rules is never logged as a change of the disk.
#include <gtest/gtest.h>

#include "analysis_fixture.h"
#include "store/growth_file.h"

namespace mura::testing {
namespace {

using Lines = std::vector<std::string>;

class Excludes : public AnalysisTest {
 protected:
  void rules(const std::string& name, const std::string& text) { temp.writeFile("data/" + name, text); }
  void noRules(const std::string& name) { fs::remove(data + "/" + name); }
  bool stores(const std::string& text) const { return dataFile("MURAC.FIL").find(text) != std::string::npos; }
  // The growth of the last record, summed over its directories.
  std::pair<std::int64_t, std::int64_t> lastGrowth() const {
    store::GrowthFileReader reader(data + "/MURAC.GRW");
    store::GrowthBlock block, last;
    while (reader.next(block)) last = block;
    std::pair<std::int64_t, std::int64_t> sum{0, 0};
    for (const auto& c : last.changes) sum = {sum.first + c.files, sum.second + c.bytes};
    return sum;
  }
};

TEST_F(Excludes, ACacheThatChurnsIsNeitherStoredNorLogged) {
  file("home/ann/.cache/thumbs/a.png", 10);
  file("home/ann/.cache/b", 20);
  file("home/ann/notes.txt", 5);
  file("home/bob/.cache/c", 1);
  rules("MURA.EXC", "# every user's cache\n" + tree + "/home/*/.cache/\n");
  analyze();
  EXPECT_FALSE(stores(".cache"));
  EXPECT_FALSE(stores("a.png"));
  EXPECT_EQ(lastTotal("</ps>"), "2");
  EXPECT_EQ(lastTotal("</nf>"), "1");
  EXPECT_EQ(lastTotal("</nd>"), "4");  // the root, home, ann and bob

  file("home/ann/.cache/new", 3, baseTime + 60);
  remove("home/ann/.cache/b");
  file("home/ann/.cache/thumbs/a.png", 99, baseTime + 60);
  file("home/ann/notes.txt", 6, baseTime + 60);
  analyze();
  EXPECT_EQ(lastChanges(), (Lines{"A    \\home\\ann\\notes.txt </b>+1"}));
  EXPECT_EQ(lastTotal("</ps>"), "2");
  expectStoredCountsMatch();
}

TEST_F(Excludes, APatternAddedAndRemovedLogsNothingAndComparesFromTheNextAnalysisOn) {
  file("src/a.c", 10);
  file("build/x.o", 100);
  file("build/obj/y.o", 200);
  file("scratch.tmp", 7);
  analyze();

  rules("MURAC.EXC", "build/\n*.tmp\n");
  analyze();
  EXPECT_TRUE(lastChanges().empty());  // no absent lines for what left
  EXPECT_FALSE(stores("x.o"));
  EXPECT_FALSE(stores("scratch.tmp"));
  EXPECT_EQ(lastTotal("</nf>"), "1");
  EXPECT_EQ(lastTotal("</fs>"), "1");
  EXPECT_EQ(lastTotal("</ps>"), "1");
  EXPECT_EQ(lastGrowth(), (std::pair<std::int64_t, std::int64_t>{0, 0}));  // left by the rules: no growth
  expectStoredCountsMatch();

  // While left out, what happens there is not looked at.
  file("build/x.o", 150, baseTime + 60);
  file("later.tmp", 1);
  noRules("MURAC.EXC");
  analyze();
  EXPECT_TRUE(lastChanges().empty());  // taken back in: no new lines
  EXPECT_EQ(lastGrowth(), (std::pair<std::int64_t, std::int64_t>{0, 0}));
  EXPECT_EQ(lastTotal("</nf>"), "5");
  EXPECT_EQ(lastTotal("</fs>"), "(none)");
  EXPECT_EQ(lastTotal("</ps>"), "(none)");
  expectStoredCountsMatch();

  // From here on they are compared.
  file("build/obj/y.o", 201, baseTime + 120);
  remove("later.tmp");
  analyze();
  // The root's entry comes first now: build\ was stored after it, as a new directory.
  EXPECT_EQ(lastChanges(), (Lines{"A    \\later.tmp </a>", "A    \\build\\obj\\y.o </b>+1"}));
}

TEST_F(Excludes, NegatedPatternsTakeBackInButNotInsideADirectoryLeftOut) {
  file("logs/app.log", 1);
  file("logs/keep.log", 1);
  file("var/log/x", 1);
  file("var/log/y", 1);
  file("var/lib/z", 1);
  rules("MURA.EXC", "*.log\n");
  rules("MURAC.EXC", "!keep.log\n/var/log/\n!/var/log/x\n");
  analyze();
  EXPECT_TRUE(stores("keep.log"));
  EXPECT_FALSE(stores("app.log"));
  EXPECT_FALSE(stores("\\var\\log\\"));
  EXPECT_TRUE(stores("\\var\\lib\\"));
  EXPECT_EQ(lastTotal("</fs>"), "1");
  EXPECT_EQ(lastTotal("</ps>"), "1");

  file("logs/keep.log", 2, baseTime + 60);
  file("logs/app.log", 2, baseTime + 60);
  file("var/log/x", 2, baseTime + 60);
  analyze();
  EXPECT_EQ(lastChanges(), (Lines{"A    \\logs\\keep.log </b>+1"}));
}

TEST_F(Excludes, ADirectoryLeftOutByAPatternAddedLaterLeavesWithItsSubtree) {
  file("a/b/c/deep", 1);
  file("a/b/f", 1);
  file("a/g", 1);
  analyze();
  rules("MURAC.EXC", "b/\n");
  analyze();
  EXPECT_TRUE(lastChanges().empty());
  EXPECT_FALSE(stores("\\a\\b\\"));
  EXPECT_EQ(lastTotal("</nd>"), "2");
  expectStoredCountsMatch();
  // Gone while left out, and taken back in: nothing is said of it.
  remove("a/b/c");
  noRules("MURAC.EXC");
  analyze();
  EXPECT_TRUE(lastChanges().empty());
  EXPECT_EQ(lastTotal("</nd>"), "3");
}

TEST_F(Excludes, RulesThatLeaveOutTheRootOrCannotBeReadStopTheDriveNamingFileAndLine) {
  struct Case {
    const char* file;
    std::string text;  // empty: a folder in its place
    std::string told;
  };
  const std::string parent = fs::path(tree).parent_path().string();
  const Case cases[] = {
      {"MURAC.EXC", "*.tmp\n/\n", "MURAC.EXC line 2: \"/\" leaves out the root of drive C:"},
      {"MURA.EXC", "# above the drive\n" + parent + "/\n", "MURA.EXC line 2: \"" + parent + "/\" leaves out"},
      {"MURA.EXC", "tree/\n", "MURA.EXC line 1: \"tree/\" leaves out the root of drive C:"},
      {"MURAC.EXC", "", "MURAC.EXC: is a folder"},
  };
  file("a", 1);
  // mura-cli's run and the full-screen Analyze alike: the drive stops, the program goes on.
  for (const bool fatalEndsDrive : {true, false})
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (fatalEndsDrive ? " mura-cli" : " full screen"));
    notices.messages.clear();
    if (c.text.empty())
      fs::create_directory(data + "/" + c.file);
    else
      rules(c.file, c.text);
    AnalyzeOptions options;
    options.fatalEndsDrive = fatalEndsDrive;
    EXPECT_EQ(status("C", options), 1);
    EXPECT_FALSE(fs::exists(data + "/MURAC.LOG"));
    bool told = false;
    for (const auto& text : notices.texts()) told = told || text.find(c.told) != std::string::npos;
    EXPECT_TRUE(told) << (notices.texts().empty() ? "" : notices.texts().back());
    fs::remove_all(data + "/" + c.file);
  }
  analyze();
}

}  // namespace
}  // namespace mura::testing

namespace mura::testing {
namespace {

// A directory stored under an alias for its long path is matched by its real path, as every other.
TEST_F(Excludes, ADirectoryUnderAnAliasIsMatchedByItsRealPath) {
  std::string deep = "long";
  while (deep.size() < 300) deep += "/" + std::string(40, 'd');
  file(deep + "/keep", 1);
  file(deep + "/x.tmp", 1);
  file(deep + "/cache/y", 1);
  rules("MURAC.EXC", "*.tmp\n/" + deep + "/cache/\n");
  analyze();
  EXPECT_FALSE(stores("x.tmp"));
  EXPECT_TRUE(stores("keep"));
  EXPECT_EQ(lastTotal("</fs>"), "1");
  EXPECT_EQ(lastTotal("</ps>"), "1");
  file(deep + "/keep", 2, baseTime + 60);
  file(deep + "/x.tmp", 2, baseTime + 60);
  file(deep + "/cache/y", 2, baseTime + 60);
  analyze();
  ASSERT_EQ(lastChanges().size(), 1u);
  EXPECT_TRUE(lastChanges()[0].ends_with("\\keep </b>+1")) << lastChanges()[0];
  expectStoredCountsMatch();
}

}  // namespace
}  // namespace mura::testing

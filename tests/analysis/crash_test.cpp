// An analysis killed at any point: the next start finishes or forgets it, and the next analysis logs
// what the killed run would have logged had it completed or never started.
#include <gtest/gtest.h>

#include "analysis_fixture.h"
#include "store/drive_commit.h"

namespace mura::testing {
namespace {

class Crash : public AnalysisTest {
 public:
  void copyData(const std::string& to) {
    fs::remove_all(to);
    fs::copy(data, to, fs::copy_options::recursive);
  }
};

TEST_F(Crash, KilledAtAnyPointLosesNothingAndRepeatsNothing) {
  for (int i = 0; i < 6; ++i) file("D" + std::to_string(i) + "/f", 1);
  file("root", 1);
  // A directory stored under an alias, whose table is a side file of the commit.
  const std::string longDirectory = std::string(200, 'l') + "/" + std::string(60, 'm');
  file(longDirectory + "/old", 1);
  analyze();
  // Changes that the killed run sees.
  file("D1/f", 2, baseTime + 2);
  remove("D2");
  file("NEW/x", 1);
  file("root2", 1);
  file(longDirectory + "/evil.so", 1);
  file(longDirectory + "/new/x", 1);
  const std::string before = temp / "before";
  copyData(before);

  // What a completed run of these changes stores, and its record.
  const std::string reference = temp / "reference";
  copyData(reference);
  ASSERT_EQ(exitStatusOf(analyzeDrives("C", reference).value()), 0);
  const std::string refLog = temp.readFile("reference/MURAC.LOG");
  const std::string refFil = temp.readFile("reference/MURAC.FIL");
  const std::string refPth = temp.readFile("reference/MURAC.PTH");
  const std::string refSizes = sizesInStep(reference);
  ASSERT_NE(refSizes.find("</n> = 1\n"), std::string::npos) << refSizes;
  const std::string refAls = temp.readFile("reference/MURAC.ALS");
  const std::string refSum = temp.readFile("reference/MURAC.SUM");
  const auto refRecords = summary(refLog);
  ASSERT_EQ(refRecords.size(), 2u);
  ASSERT_NE(refRecords[1].find("</n>"), std::string::npos);

  struct Point {
    const char* name;
    int nth;
    bool committed;
  } points[] = {
      {"directory", 1, false}, {"directory", 4, false}, {"directory", 7, false},
      {"begin", 1, false},     {"marked", 1, true},     {"log", 1, true},
      {"drive file", 1, true}, {"path list", 1, true},  {"side file", 1, true},
      {"side file", 2, true},  {"side file", 3, true},  {"side file", 4, true},
      {"side file", 5, true},  {"done", 1, true},
  };
  for (const auto& p : points) {
    SCOPED_TRACE(std::string(p.name) + " " + std::to_string(p.nth));
    fs::remove_all(data);
    fs::copy(before, data, fs::copy_options::recursive);
    analyzeKilledAt(p.name, p.nth);

    // Whoever opens the log next finds a log that reads: its count is its number of complete records.
    store::recoverInterruptedAnalysis(data + "/MURAC.LOG");
    std::string recovered = log();
    auto recs = records(recovered);
    EXPECT_EQ(static_cast<std::size_t>(static_cast<unsigned char>(recovered[0])), recs.size());
    EXPECT_EQ(recs.size(), p.committed ? 2u : 1u);
    for (const auto& r : recs) EXPECT_EQ(r.back().rfind("</nf>", 0), 0u);

    analyze();
    auto got = summary(log());
    if (p.committed) {
      ASSERT_EQ(got.size(), 3u);
      EXPECT_EQ(got[1], refRecords[1]);
      EXPECT_EQ(got[2].find("</n>"), std::string::npos);  // nothing twice
      EXPECT_EQ(got[2].find("</a>"), std::string::npos);
    } else {
      ASSERT_EQ(got.size(), 2u);
      EXPECT_EQ(got[1], refRecords[1]);  // nothing lost
    }
    EXPECT_EQ(dataFile("MURAC.FIL"), refFil);
    EXPECT_EQ(dataFile("MURAC.PTH"), refPth);
    EXPECT_EQ(sizesInStep(data), refSizes);
    EXPECT_EQ(dataFile("MURAC.ALS"), refAls);
    EXPECT_EQ(dataFile("MURAC.SUM"), refSum);
    for (const char* work : {"MURAC.$$C", "MURAC.$$R", "MURAC.$$H", "MURAC.$$A", "MURAC.$$Z"})
      EXPECT_FALSE(temp.exists(std::string("data/") + work));
  }
}

TEST_F(Crash, FirstAnalysisKilledBeforeItsCommitLeavesNoLog) {
  file("a", 1);
  analyzeKilledAt("begin", 1);
  EXPECT_FALSE(temp.exists("data/MURAC.LOG"));
  analyze();
  EXPECT_EQ(log()[0], 1);
}

TEST_F(Crash, TornCommitMarkIsNoCommit) {
  file("a", 1);
  analyze();
  const std::string good = log();
  temp.writeFile("data/MURAC.$$R", "</d>1\n</bf>1\n</nd>1\n</nf>0\n");
  temp.writeFile("data/MURAC.$$C", "MURA Commit\nnew 0\nlength 1");
  store::recoverInterruptedAnalysis(data + "/MURAC.LOG");
  EXPECT_EQ(log(), good);
  EXPECT_FALSE(temp.exists("data/MURAC.$$C"));
}

}  // namespace
}  // namespace mura::testing

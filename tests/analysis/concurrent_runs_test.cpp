// Two runs on one drive: the second one passes the drive over and touches none of its files.
#include <gtest/gtest.h>

#include <map>
#include <thread>

#include "analysis_fixture.h"

namespace mura::testing {
namespace {

using ConcurrentRuns = AnalysisTest;

TEST_F(ConcurrentRuns, ALockedDriveIsSkippedWithAWarningAndTheOthersGoOn) {
  file("a", 1);
  analyze();
  const std::string otherTree = temp.makeDir("other");
  store::setDriveMap({{'C', tree}, {'D', otherTree}});
  file("b", 1);
  const auto before = dataFiles();
  {
    LockHolder other(data + "/MURAC.LCK");
    ASSERT_TRUE(other.held());
    notices.messages.clear();
    EXPECT_EQ(status("CD"), 3);
    ASSERT_EQ(notices.messages.size(), 1u);
    EXPECT_EQ(notices.messages[0].text, "\003Drive C: is being analyzed by another run");
    EXPECT_EQ(notices.messages[0].kind, NoticeKind::warning);
    EXPECT_EQ(notices.messages[0].buttons, buttonOk);
    auto after = dataFiles();
    EXPECT_EQ(after.count("MURAD.LOG"), 1u);
    for (const auto& [name, bytes] : before) EXPECT_EQ(after[name], bytes) << name;
    for (const auto& [name, bytes] : after)
      EXPECT_TRUE(before.count(name) || name.starts_with("MURAD.")) << name;
  }
  analyze();  // the holder was killed: its lock went with it
  EXPECT_EQ(lastChanges().size(), 1u);
}

// A reader that settles a commit holds the lock for a moment only; a run that comes then waits for it.
TEST_F(ConcurrentRuns, ALockHeldForAMomentDelaysTheRunInsteadOfSkippingIt) {
  file("a", 1);
  analyze();
  file("b", 1);
  store::DriveLock reader = store::DriveLock::tryTake(data + "/MURAC.LCK");
  ASSERT_TRUE(reader.held());
  std::thread settles([held = std::move(reader)]() mutable {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    held.release();
  });
  EXPECT_EQ(status("C"), 0);
  settles.join();
  EXPECT_EQ(lastChanges().size(), 1u);
}

TEST_F(ConcurrentRuns, AnInterruptedCommitIsLeftToTheRunHoldingTheLock) {
  file("a", 1);
  analyze();
  const std::string before = log();
  const std::string record = "</d>1\n</bf>1\n</nd>1\n</nf>0\n";
  temp.writeFile("data/MURAC.$$R", record);
  temp.writeFile("data/MURAC.$$C", "MURA Commit\nnew 0\nlength " + std::to_string(before.size()) +
                                       "\ncount 2\nrecord " + std::to_string(record.size()) + "\nend\n");
  {
    LockHolder other(data + "/MURAC.LCK");
    ASSERT_TRUE(other.held());
    EXPECT_EQ(status("C"), 3);
    EXPECT_EQ(log(), before);
    EXPECT_TRUE(temp.exists("data/MURAC.$$C"));
  }
  analyze();
  EXPECT_EQ(records(log()).size(), 3u);  // the pending record, then this run's
  EXPECT_FALSE(temp.exists("data/MURAC.$$C"));
}

}  // namespace
}  // namespace mura::testing

// The drive lock between processes, and the roll forward while another run holds it.
#include "store/drive_lock.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "store/drive_commit.h"
#include "support/lock_holder.h"
#include "support/temp_dir.h"

namespace mura::store {
namespace {

using testing::LockHolder;

using namespace std::chrono_literals;

TEST(DriveLock, AnotherProcessHoldsItUntilItIsKilled) {
  testing::TempDir dir;
  const std::string path = dir / "MURAC.LCK";
  {
    LockHolder holder(path);
    ASSERT_TRUE(holder.held());
    EXPECT_EQ(DriveLock::tryTake(path).state(), DriveLock::State::busy);
    holder.kill();  // SIGKILL: no clean-up in the holder
    EXPECT_TRUE(DriveLock::tryTake(path).held());
  }
  EXPECT_TRUE(dir.exists("MURAC.LCK"));  // never removed
}

TEST(DriveLock, TwoHoldersInOneProcessExcludeEachOtherAndReleaseFreesIt) {
  testing::TempDir dir;
  const std::string path = dir / "MURAC.LCK";
  DriveLock first = DriveLock::tryTake(path);
  ASSERT_TRUE(first.held());
  EXPECT_EQ(DriveLock::tryTake(path).state(), DriveLock::State::busy);
  DriveLock moved = std::move(first);
  EXPECT_FALSE(first.held());
  EXPECT_EQ(DriveLock::tryTake(path).state(), DriveLock::State::busy);  // the move kept it
  moved.release();
  EXPECT_TRUE(DriveLock::tryTake(path).held());
}

TEST(DriveLock, AFolderThatTakesNoFileGivesNoLock) {
  testing::TempDir dir;
  EXPECT_EQ(DriveLock::tryTake(dir / "absent/MURAC.LCK").state(), DriveLock::State::unavailable);
}

// A log with one record and a commit of a second one, marked but not yet written into the log.
class PendingCommit : public ::testing::Test {
 protected:
  PendingCommit() {
    const std::string record = "</d>2\n</nf>0\n";
    dir.writeFile("MURAC.LOG", std::string("\1\0MURA Log\0", 11) + "</d>1\n</nf>0\n");
    dir.writeFile("MURAC.$$R", record);
    dir.writeFile("MURAC.$$C", "MURA Commit\nnew 0\nlength 24\ncount 2\nrecord " +
                                   std::to_string(record.size()) + "\nend\n");
    before = log();
  }
  std::string log() const { return dir.readFile("MURAC.LOG"); }
  bool committed() const { return log()[0] == 2 && !dir.exists("MURAC.$$C"); }

  testing::TempDir dir;
  const std::string logPath = dir / "MURAC.LOG";
  const DriveFiles files = driveFilesBeside(logPath);
  std::string before;
};

TEST_F(PendingCommit, RecoveryLeavesItToTheRunHoldingTheLock) {
  EXPECT_EQ(files.lock, dir / "MURAC.LCK");
  {
    LockHolder holder(files.lock);
    ASSERT_TRUE(holder.held());
    recoverInterruptedAnalysis(logPath, 0ms);
    EXPECT_EQ(log(), before);
    EXPECT_TRUE(dir.exists("MURAC.$$C"));
    EXPECT_TRUE(dir.exists("MURAC.$$R"));
  }
  recoverInterruptedAnalysis(logPath, 0ms);  // the holder was killed: its commit is finished here
  EXPECT_TRUE(committed());
  EXPECT_EQ(log().substr(2), before.substr(2) + "</d>2\n</nf>0\n");
}

TEST_F(PendingCommit, ALockNotHeldRecoversNothing) {
  DriveLock none;
  recoverInterruptedAnalysis(files, none);
  EXPECT_EQ(log(), before);
  DriveLock mine = DriveLock::tryTake(files.lock);
  recoverInterruptedAnalysis(files, mine);
  EXPECT_TRUE(committed());
}

// A reader opening the log mid-commit would find a record its count does not include.
TEST_F(PendingCommit, AReaderWaitsForTheCommitInProgress) {
  DriveLock running = DriveLock::tryTake(files.lock);
  ASSERT_TRUE(running.held());
  std::thread commit([&] {
    std::this_thread::sleep_for(100ms);
    recoverInterruptedAnalysis(files, running);
    running.release();
  });
  recoverInterruptedAnalysis(logPath, 60s);
  EXPECT_TRUE(committed());
  commit.join();
  EXPECT_EQ(log().substr(2), before.substr(2) + "</d>2\n</nf>0\n");
}

}  // namespace
}  // namespace mura::store

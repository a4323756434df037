// What real machines do to a drive between two analyses: a missing root, a letter mapped to another
// tree, directories that cannot be read, a file system mounted over a stored directory, a damaged
// drive among sound ones, a tree that changes while it is walked. After each, the next analyses work
// and log exactly the real changes, and the stored counts match the entries.
#include <sys/mount.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <random>
#include <thread>

#include "analysis/drive_maintenance.h"
#include "analysis_fixture.h"
#include "store/drive_root_file.h"
#include "support/tmpfs_mount.h"

namespace mura::testing {
namespace {

using Lines = std::vector<std::string>;

class DriveHistory : public AnalysisTest {
 public:
  Lines messageTexts() const { return notices.texts(); }
  store::StoredRoot storedRoot() const { return store::readStoredRoot(data + "/MURAC.ROT"); }
};

TEST_F(DriveHistory, AMissingRootIsSkippedBeforeAnythingIsWritten) {
  file("a", 1);
  analyze();
  const auto before = dataFiles();
  temp.writeFile("plain-file", "x");
  struct Case {
    std::string root, says;
  };
  for (const Case& c : {Case{temp / "gone", " does not exist"}, Case{temp / "plain-file", " is not a directory"}}) {
    SCOPED_TRACE(c.root);
    store::setDriveMap({{'C', c.root}});
    notices.messages.clear();
    EXPECT_EQ(status("C", {.fatalEndsDrive = true}), 3);
    EXPECT_EQ(messageTexts(), Lines{"\003Drive C: is not present, skipped: " + c.root + c.says});
    EXPECT_EQ(dataFiles(), before);
  }
  store::setDriveMap({{'C', tree}});
  file("b", 1);
  analyze();
  EXPECT_EQ(lastChanges(), Lines{"A    \\b </n>"});
  analyze();
  EXPECT_TRUE(lastChanges().empty());
  EXPECT_EQ(log()[0], 3);
  expectStoredCountsMatch();
}

TEST_F(DriveHistory, AnEmptyTreeReadsBackAndWorkFilesLeftBehindAreRemoved) {
  analyze();
  EXPECT_EQ(dataFile("MURAC.FIL").size(), 26u);
  expectStoredCountsMatch();
  // What a run killed before its commit leaves: the next run removes it and analyzes as usual.
  for (const char* work : {"MURAC.$$R", "MURAC.__S", "MURAC.$$P", "MURAC.$$O"}) temp.writeFile(std::string("data/") + work, "x");
  file("a", 1);
  analyze();
  EXPECT_EQ(lastChanges(), Lines{"A    \\a </n>"});
  for (const char* work : {"MURAC.$$R", "MURAC.__S", "MURAC.$$P", "MURAC.$$O"})
    EXPECT_FALSE(temp.exists(std::string("data/") + work)) << work;
  analyze();
  EXPECT_TRUE(lastChanges().empty());
  expectStoredCountsMatch();
}

TEST_F(DriveHistory, AnotherTreeIsRefusedUntilTheDriveIsMoved) {
  file("a/x", 1);
  analyze();
  EXPECT_EQ(storedRoot().root, tree);
  const std::string other = temp.makeDir("other");
  temp.writeFile("other/y", "1");
  const auto before = dataFiles();
  store::setDriveMap({{'C', other}});
  notices.messages.clear();
  EXPECT_EQ(status("C"), 3);
  ASSERT_EQ(messageTexts().size(), 1u);
  const std::string text = messageTexts()[0];
  EXPECT_NE(text.find("is now " + other), std::string::npos) << text;
  EXPECT_NE(text.find("made from " + tree), std::string::npos) << text;
  EXPECT_NE(text.find("Erase Log"), std::string::npos) << text;
  EXPECT_NE(text.find("mura-cli move C"), std::string::npos) << text;
  EXPECT_EQ(dataFiles(), before);

  // A deliberate move: the differences between the trees are the changes of the next record.
  ASSERT_EQ(moveDriveRoot('C', data), MaintenanceResult::done);
  EXPECT_EQ(storedRoot().root, other);
  analyze();
  EXPECT_EQ(lastChanges(), (Lines{"A    \\a\\x </a>", "A    \\y </n>"}));
  analyze();
  EXPECT_TRUE(lastChanges().empty());

  // A log from before the root file (and so before the seal) adopts the tree of its next analysis.
  fs::remove(data + "/MURAC.ROT");
  unseal();
  store::setDriveMap({{'C', tree}});
  analyze();
  EXPECT_EQ(lastChanges(), (Lines{"A    \\y </a>", "A    \\a\\x </n>"}));
  EXPECT_EQ(storedRoot().root, tree);
  analyze();
  EXPECT_TRUE(lastChanges().empty());
  expectStoredCountsMatch();
}

// The drive keeps the zone of its first analysis; the process goes on in its own zone after each run
// (the full-screen program shows its reports next). A drive whose history was erased starts afresh.
TEST_F(DriveHistory, ADriveKeepsTheZoneOfItsFirstAnalysis) {
  const char* before = std::getenv("TZ");
  struct PutBack {
    std::optional<std::string> tz;
    ~PutBack() {
      tz ? ::setenv("TZ", tz->c_str(), 1) : ::unsetenv("TZ");
      ::tzset();
    }
  } putBack{before ? std::optional<std::string>(before) : std::nullopt};
  auto runUnder = [&](const char* zone) {
    ::setenv("TZ", zone, 1);
    ::tzset();
    analyze();
    EXPECT_STREQ(std::getenv("TZ"), zone);
  };
  file("a", 1);
  file("sub/b", 1);
  runUnder("JST-9");
  runUnder("UTC");
  EXPECT_TRUE(lastChanges().empty());
  EXPECT_EQ(storedRoot().zone, "JST-9");
  // What Erase Log removes.
  for (const char* name : {"MURAC.LOG", "MURAC.FIL", "MURAC.PTH", "MURAC.SUM"})
    fs::remove(data + "/" + name);
  runUnder("UTC");
  EXPECT_EQ(storedRoot().zone, "UTC");
}

TEST_F(DriveHistory, DirectoriesThatCannotBeReadAreCarriedOverUnchanged) {
  if (!shareWithNobody()) GTEST_SKIP() << "needs root to run the analysis as the user nobody";
  file("open/a", 1);
  file("locked/b", 1);
  file("locked/deep/c", 1);
  file("noSearch/d", 1);
  int first = statusAsNobody();
  if (first < 0) GTEST_SKIP() << "cannot become the user nobody here";
  ASSERT_EQ(first, 0);
  const std::string storedBefore = dataFile("MURAC.FIL");

  fs::permissions(tree + "/locked", fs::perms::none);                        // mode 000
  fs::permissions(tree + "/noSearch", fs::perms(0744));                      // read, no search for others
  file("open/e", 1);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(statusAsNobody(), 0);
    EXPECT_EQ(lastChanges(), round == 0 ? Lines{"A    \\open\\e </n>"} : Lines{});
    EXPECT_EQ(lastTotal("</ps>"), "3");  // locked, locked\deep and noSearch
    expectStoredCountsMatch();
  }
  // Their stored entries went over unchanged: the drive file differs only by the new file.
  EXPECT_EQ(dataFile("MURAC.FIL").size(), storedBefore.size() + 1 + 4 + 4 + 2);  // the record of e

  fs::permissions(tree + "/locked", fs::perms(0755));
  fs::permissions(tree + "/noSearch", fs::perms(0755));
  file("locked/deep/f", 1);
  ASSERT_EQ(statusAsNobody(), 0);
  EXPECT_EQ(lastChanges(), Lines{"A    \\locked\\deep\\f </n>"});
  EXPECT_EQ(lastTotal("</ps>"), "(none)");
  ASSERT_EQ(statusAsNobody(), 0);
  EXPECT_TRUE(lastChanges().empty());
  expectStoredCountsMatch();
}

TEST_F(DriveHistory, AFileSystemMountedOnAStoredDirectoryHidesNothing) {
  file("m/x", 1);
  file("m/sub/y", 1);
  file("top", 1);
  analyze();
  const std::string mountPoint = tree + "/m";
  TmpfsMount mount(mountPoint, "1m");
  if (!mount.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(mount.error());
  temp.writeFile("tree/m/other", "z");

  analyze();
  EXPECT_TRUE(lastChanges().empty());
  EXPECT_EQ(lastTotal("</ps>"), "2");  // m and m\sub
  expectStoredCountsMatch();
  file("top", 2, baseTime + 2);
  analyze();
  EXPECT_EQ(lastChanges(), Lines{"A    \\top </b>+1"});
  analyze();
  EXPECT_TRUE(lastChanges().empty());
  expectStoredCountsMatch();

  ASSERT_TRUE(mount.unmount());
  analyze();
  EXPECT_TRUE(lastChanges().empty());
  EXPECT_EQ(lastTotal("</ps>"), "(none)");
  analyze();
  EXPECT_TRUE(lastChanges().empty());
  expectStoredCountsMatch();
}

// A drive whose root is a disk's mount point (MURA_DRIVES=D=/mnt/usb): with the disk unplugged the
// root is an empty directory of the file system below, which is not the drive's tree. The disk is a
// tmpfs, or a directory of the same file system bound there.
TEST_F(DriveHistory, ARootWhoseFileSystemIsUnmountedIsNotPresent) {
  for (const bool tmpfs : {true, false}) {
    SCOPED_TRACE(tmpfs ? "tmpfs" : "bind mount");
    const std::string disk = temp.makeDir(tmpfs ? "disk" : "folder");
    if (tmpfs && ::mount("none", disk.c_str(), "tmpfs", 0, "size=1m") != 0)
      GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    struct Unmount {
      std::vector<std::string> paths;
      ~Unmount() {
        for (const auto& p : paths) ::umount2(p.c_str(), MNT_DETACH);
      }
    } unmount{{tree, disk}};
    fs::remove_all(data);
    fs::create_directories(data);
    temp.writeFile(fs::path(disk).filename().string() + "/a", "1");
    temp.writeFile(fs::path(disk).filename().string() + "/sub/b", "2");
    auto plugIn = [&] { return ::mount(disk.c_str(), tree.c_str(), nullptr, MS_BIND, nullptr) == 0; };
    ASSERT_TRUE(plugIn());
    analyze();
    ASSERT_EQ(::umount2(tree.c_str(), 0), 0);
    const auto before = dataFiles();
    notices.messages.clear();
    EXPECT_EQ(status("C", {.fatalEndsDrive = true}), 3);
    EXPECT_EQ(messageTexts(), Lines{"\003Drive C: is not present, skipped: " + tree + " is not mounted"});
    EXPECT_EQ(dataFiles(), before);

    ASSERT_TRUE(plugIn());
    temp.writeFile(fs::path(disk).filename().string() + "/c", "3");
    analyze();
    EXPECT_EQ(lastChanges(), Lines{"A    \\c </n>"});
    analyze();
    EXPECT_TRUE(lastChanges().empty());
    expectStoredCountsMatch();
  }
}

TEST_F(DriveHistory, ASizeChangedUnderAKeptTimeStampIsLoggedOnce) {
  file("copied", 100);
  file("quick", 10);
  file("same", 5);
  analyze();
  file("copied", 250, baseTime);    // cp -p, rsync -t, tar: the old time stamp on new contents
  file("quick", 12, baseTime + 1);  // a second write within the same 2-second stamp
  analyze();
  EXPECT_EQ(lastChanges(), (Lines{"A    \\copied </b>+150", "A    \\quick </b>+2"}));
  for (int more = 0; more < 2; ++more) {
    analyze();
    EXPECT_TRUE(lastChanges().empty());
  }
  expectStoredCountsMatch();
}

TEST_F(DriveHistory, ADamagedDriveStopsOnlyItselfAndCanForgetItsTree) {
  const std::string other = temp.makeDir("other");
  temp.writeFile("other/y", "1");
  store::setDriveMap({{'C', tree}, {'D', other}});
  file("a", 1);
  analyze("CD");
  std::string fil = dataFile("MURAD.FIL");
  fil[19] = '\xFF';  // the first path is no string
  temp.writeFile("data/MURAD.FIL", fil);
  const std::string dLog = dataFile("MURAD.LOG");
  file("b", 1);

  notices.messages.clear();
  EXPECT_EQ(status("DC", {.fatalEndsDrive = true}), 1);
  ASSERT_EQ(messageTexts().size(), 1u);
  EXPECT_TRUE(messageTexts()[0].starts_with("The stored tree of drive D: is damaged: " + data + "/MURAD.FIL"))
      << messageTexts()[0];
  EXPECT_EQ(lastChanges(), Lines{"A    \\b </n>"});  // C: went on after D:
  EXPECT_EQ(dataFile("MURAD.LOG"), dLog);
  EXPECT_EQ(dataFile("MURAD.FIL"), fil);
  for (const char* work : {"MURAD.$$R", "MURAD.__S", "MURAD.$$P", "MURAD.$$O", "MURAD.$$H", "MURAD.$$C"})
    EXPECT_FALSE(temp.exists(std::string("data/") + work)) << work;

  // Forgetting the stored tree keeps the log: the next analysis is a first one appended to it.
  ASSERT_EQ(forgetStoredTree('D', data), MaintenanceResult::done);
  EXPECT_EQ(status("DC", {.fatalEndsDrive = true}), 0);
  const std::string after = dataFile("MURAD.LOG");
  EXPECT_EQ(after.substr(2, dLog.size() - 2), dLog.substr(2));
  EXPECT_EQ(after[0], 2);
  temp.writeFile("other/z", "1");
  analyze("D");
  EXPECT_EQ(records(dataFile("MURAD.LOG")).back()[3], "A    \\z </n>");
  analyze("CD");
  EXPECT_TRUE(lastChanges().empty());
}

TEST_F(DriveHistory, ATreeChangingDuringTheWalkKeepsTheCountsWhole) {
  for (int d = 0; d < 60; ++d)
    for (int f = 0; f < 5; ++f) file("d" + std::to_string(d) + "/s/f" + std::to_string(f), 1);
  analyze();
  std::atomic<bool> stop{false};
  std::thread mutator([&] {
    std::mt19937 random(7);
    for (long i = 0; !stop && i < 20000; ++i) {
      std::this_thread::sleep_for(std::chrono::microseconds(50));
      std::error_code ec;
      const std::string d = tree + "/d" + std::to_string(random() % 60);
      switch (random() % 4) {
        case 0:
          fs::create_directories(d + "/n" + std::to_string(i) + "/deep", ec);
          break;
        case 1:
          fs::remove_all(d + "/s", ec);
          break;
        case 2:
          fs::rename(d, tree + "/r" + std::to_string(i), ec);
          break;
        case 3:
          std::ofstream(d + "/s/g" + std::to_string(i)) << "x";
          break;
      }
    }
  });
  for (int round = 0; round < 15; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(status(), 0);
    expectStoredCountsMatch();
  }
  stop = true;
  mutator.join();
  analyze();
  expectStoredCountsMatch();
  analyze();
  EXPECT_TRUE(lastChanges().empty());
  expectStoredCountsMatch();
}

}  // namespace
}  // namespace mura::testing

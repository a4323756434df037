// The drive chooser and the Erase Log and Forget Tree commands on the headless screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/app_commands.h"
#include "app/commands/commands.h"
#include "app_screen.h"
#include "store/drive_commit.h"
#include "store/drive_file_set.h"
#include "store/drive_lock.h"
#include "store/drives.h"
#include "store/files.h"
#include "tv/platform/keys.h"

namespace mura::testing {
namespace {

// These tests drive the drive chooser and the commands behind it by a script: later() queues a
// callback, pushKey() queues a key, and nothing happens until run() works through them in order. A
// command that opens a dialog stays inside its callback while the following entries reach that
// dialog, so the queued order is the order on the screen. C:, D: and F: are folders inside the
// test's current folder, while the MURA?.* files lie in that folder itself. The drive map is
// shared by the whole process, so the fixture sets it for each test and puts it back afterwards.
class DriveCommands : public AppScreen {
 protected:
  void SetUp() override {
    AppScreen::SetUp();
    store::setDriveMap({{'C', folder.makeDir("c")}, {'D', folder.makeDir("d")}, {'F', folder.makeDir("f")}});
  }
  void TearDown() override {
    store::setDriveMap({{'C', "/"}});
    AppScreen::TearDown();
  }
  // Runs chooseDrive inside the event loop, then the keys.
  std::string choose(std::initializer_list<ushort> keys) {
    // "unset" differs from the empty string of a cancelled dialog, so a callback that never ran
    // can't pass for a cancel.
    std::string result = "unset";
    later([&] { result = chooseDrive(); });
    for (ushort k : keys) screen->pushKey(k);
    run();
    return result;
  }
};

TEST_F(DriveCommands, TheDialogListsEveryPresentDriveAlsoAfterAGap) {
  std::string seen;
  later([&] { chooseDrive(); });
  // This runs while chooseDrive() of the callback before is still waiting, so it reads the open
  // dialog. Queued after the Esc it would find the dialog closed.
  later([&] {
    for (int y = 0; y < 25; ++y) seen += row(y) + "\n";
  });
  screen->pushKey(kbEsc);
  run();
  EXPECT_NE(seen.find("Drive"), std::string::npos);
  EXPECT_NE(seen.find("C:"), std::string::npos);
  EXPECT_NE(seen.find("D:"), std::string::npos);
  EXPECT_NE(seen.find("F:"), std::string::npos);  // after the absent E:
  EXPECT_EQ(seen.find("E:"), std::string::npos);
  EXPECT_NE(seen.find("OK"), std::string::npos);
  EXPECT_NE(seen.find("Cancel"), std::string::npos);
}

TEST_F(DriveCommands, ChoosingAndCancelling) {
  // The list starts on C:, so one Down gives D:. The next call gives C: with Enter alone, which
  // shows that the earlier choice isn't remembered.
  EXPECT_EQ(choose({kbDown, kbEnter}), "D:");
  EXPECT_EQ(choose({kbEnter}), "C:");
  EXPECT_EQ(choose({kbDown, kbEsc}), "");
}

TEST_F(DriveCommands, OneDriveNeedsNoDialog) {
  store::setDriveMap({{'C', folder.path()}});
  // Called outside the event loop with no keys queued, since with a single drive the answer comes
  // back without a dialog. An empty map gives the same empty string as a cancel.
  EXPECT_EQ(chooseDrive(), "C:");
  store::setDriveMap({});
  EXPECT_EQ(chooseDrive(), "");
}

class EraseLog : public DriveCommands {
 protected:
  void SetUp() override {
    DriveCommands::SetUp();
    // Seven analysis files of D:, three more of its files that Erase Log must leave, and the log
    // of C: to show that another drive isn't touched.
    for (const char* name : {"MURAD.LOG", "MURAD.PTH", "MURAD.FIL", "MURAD.LRC", "MURAD.LRW", "MURAD.SUM", "MURAD.SIZ",
                             "MURAD.PSK", "MURAD.__S", "MURAD.$$P", "MURAC.LOG"})
      folder.writeFile(name, "x");
  }
  // Counts how many of the seven analysis files are left: 7 means nothing was erased, 0 that all
  // are gone.
  int remaining() const {
    int n = 0;
    for (const char* name :
         {"MURAD.LOG", "MURAD.PTH", "MURAD.FIL", "MURAD.LRC", "MURAD.LRW", "MURAD.SUM", "MURAD.SIZ"})
      n += folder.exists(name);
    return n;
  }
};

TEST_F(EraseLog, CancelDeletesNothing) {
  std::string question;
  command(cmEraseLog);
  // Down and Enter pick D: in the chooser. The question about deleting comes only after that, so
  // the callback must follow both keys.
  screen->pushKey(kbDown);
  screen->pushKey(kbEnter);
  later([&] { question = shows("OK to delete analyses") && shows("D:") ? "shown" : "missing"; });
  screen->pushKey(kbEsc);
  run();
  EXPECT_EQ(question, "shown");
  EXPECT_EQ(remaining(), 7);
}

TEST_F(EraseLog, OkDeletesTheAnalysesAndKeepsTheRest) {
  // Taken before the command, so that the last check can show that erasing D: leaves the shared
  // file set on the log it had.
  std::string before = driveFileSet()[DriveFileSet::log];
  command(cmEraseLog);
  screen->pushKey(kbDown);
  screen->pushKey(kbEnter);
  screen->pushKey(kbEnter);  // OK
  run();
  EXPECT_EQ(remaining(), 0);
  EXPECT_TRUE(folder.exists("MURAD.PSK"));
  EXPECT_TRUE(folder.exists("MURAD.__S"));
  EXPECT_TRUE(folder.exists("MURAD.$$P"));
  EXPECT_TRUE(folder.exists("MURAC.LOG"));
  EXPECT_EQ(driveFileSet()[DriveFileSet::log], before);
}

TEST_F(EraseLog, ADriveBeingAnalyzedKeepsItsFiles) {
  // Another open lock file excludes this one as another process would.
  store::DriveLock running = store::DriveLock::tryTake(folder / "MURAD.LCK");
  // The lock lasts as long as this variable, so it has to stay in scope until run() has returned.
  ASSERT_TRUE(running.held());
  std::string warning;
  command(cmEraseLog);
  screen->pushKey(kbDown);
  screen->pushKey(kbEnter);
  screen->pushKey(kbEnter);  // OK
  later([&] {
    warning = shows("Drive D: is being analyzed by") && shows("another run") ? "shown" : "missing";
  });
  screen->pushKey(kbEnter);
  run();
  EXPECT_EQ(warning, "shown");
  EXPECT_EQ(remaining(), 7);
}

TEST_F(EraseLog, ACommitThatCannotBeFinishedIsErasedToo) {
  // The record is 6 + 7 + 7 + 7 = 27 bytes, and the commit file below states that length from
  // record.size(), so the two agree if the text is changed.
  const std::string record = "</d>1\n</bf>1\n</nd>1\n</nf>0\n";
  folder.writeFile("MURAD.$$R", record);
  folder.writeFile("MURAD.$$C",
                   "MURA Commit\nnew 1\nlength 0\ncount 1\nrecord " + std::to_string(record.size()) + "\nend\n");
  // The disk is full: the commit's roll forward fails while Erase Log runs.
  store::setFileFaultHook([](const char* operation) { return std::string_view(operation) == "write"; });
  command(cmEraseLog);
  screen->pushKey(kbDown);
  screen->pushKey(kbEnter);
  screen->pushKey(kbEnter);  // OK
  run();
  // The hook is global. It has to go before the recovery below, which could otherwise fail for
  // want of writes and prove nothing about the erased files.
  store::setFileFaultHook(nullptr);
  EXPECT_EQ(remaining(), 0);
  // With room again, nothing of the erased analysis comes back.
  store::recoverInterruptedAnalysis(folder / "MURAD.LOG");
  // Had the commit file and its record survived the erase, the recovery could now have built the
  // log again from them.
  EXPECT_FALSE(folder.exists("MURAD.LOG"));
  EXPECT_FALSE(folder.exists("MURAD.$$C"));
}

}  // namespace
}  // namespace mura::testing

namespace mura::testing {
namespace {

TEST_F(DriveCommands, AnalyzeAsksWhichDrivesWithThePresentOnes) {
  std::string field;
  later([&] { analyzeCommand(""); });
  later([&] {
    EXPECT_TRUE(shows("Choose drives"));
    for (int y = 0; y < 25; ++y) {
      std::size_t at = row(y).find("Available: ");
      if (at == std::string::npos) continue;
      // "Available: " is 11 characters long, so the rest of the row starts at at + 11. Leading
      // blanks are skipped and three characters taken, one for each drive of the map.
      std::string rest = row(y).substr(at + 11);
      field = rest.substr(rest.find_first_not_of(' '), 3);
    }
  });
  screen->pushKey(kbEsc);  // nothing is analyzed
  run();
  EXPECT_EQ(field, "CDF");
  EXPECT_FALSE(folder.exists("MURAC.LOG"));
}

TEST_F(DriveCommands, AnalyzeWithoutDrivesSaysSo) {
  store::setDriveMap({});
  bool warned = false;
  later([&] { analyzeCommand(""); });
  later([&] { warned = shows("Problem reading disk"); });
  screen->pushKey(kbEnter);
  run();
  EXPECT_TRUE(warned);
}

// A damaged log stops its drive as another tree or a lock does: a box that names it and the way on,
// then the next drive, and the program goes on.
TEST_F(DriveCommands, ADamagedLogStopsItsDriveInABoxAndTheNextDriveGoesOn) {
  // The length 11 is given because the header holds zero bytes, at which a plain C string would
  // end: 2 bytes, the 8 of "MURA Log" and a closing zero. The text then stops inside its last
  // line, after the tag and before the number.
  const std::string cut = std::string("\x01\x00MURA Log\0", 11) + "</d>1\n</bf>1\n</nd>1\n</nf>";
  folder.writeFile("MURAC.LOG", cut);
  ::setenv("MURA_HOME", folder.path().c_str(), 1);
  bool shown = false;
  later([&] { analyzeCommand("CD"); });
  later([&] {
    shown = shows("Error") && shows("MURAC.LOG of drive C: is damaged") && shows("mura-cli repair MURAC.LOG");
  });
  // Closes the box for C:, and the analysis goes on with D: inside the same command.
  screen->pushKey(kbEnter);
  run();
  ::unsetenv("MURA_HOME");
  EXPECT_TRUE(shown);
  // The damaged log must stay byte for byte as it was, so that a repair still finds everything in
  // it.
  EXPECT_EQ(folder.readFile("MURAC.LOG"), cut);
  EXPECT_TRUE(folder.exists("MURAD.LOG"));
}

// Uses the files of EraseLog, but here the log has to survive: only the stored tree of D: goes,
// and C: isn't touched.
TEST_F(EraseLog, ForgetTreeDeletesOnlyTheStoredTree) {
  std::string question;
  command(cmForgetTree);
  screen->pushKey(kbDown);
  screen->pushKey(kbEnter);
  later([&] { question = shows("OK to forget") && shows("D:") && shows("Its log is kept") ? "shown" : "missing"; });
  screen->pushKey(kbEnter);  // OK
  run();
  EXPECT_EQ(question, "shown");
  EXPECT_FALSE(folder.exists("MURAD.FIL"));
  EXPECT_FALSE(folder.exists("MURAD.PTH"));
  EXPECT_FALSE(folder.exists("MURAD.SUM"));
  for (const char* kept : {"MURAD.LOG", "MURAD.LRC", "MURAD.PSK", "MURAC.LOG"}) EXPECT_TRUE(folder.exists(kept)) << kept;
}

}  // namespace
}  // namespace mura::testing

// A stored tree half gone, damaged, replaced or made from another tree: the drive stops with a text
// that names the file and the way on, nothing is logged and nothing stored changes, and the other
// drives go on. The way on (Forget Tree, Erase Log, move) always works.
#include <gtest/gtest.h>

#include <functional>

#include "analysis/drive_maintenance.h"
#include "analysis_fixture.h"

namespace mura::testing {
namespace {

using Lines = std::vector<std::string>;

class SealedTree : public AnalysisTest {
 public:
  // Drive C: with twenty files in two directories, and drive D: beside it; both analyzed, then C:
  // changed so that its next record has lines to lose: one new file, one grown, one gone.
  void SetUp() override {
    other = temp.makeDir("other");
    temp.writeFile("other/y", "1");
    store::setDriveMap({{'C', tree}, {'D', other}});
    for (int i = 0; i < 10; ++i) {
      file("aq/f" + std::to_string(i), 10);
      file("b/g" + std::to_string(i), 20);
    }
    analyze("CD");
    file("aq/new", 1);
    file("b/g1", 21);
    remove("b/g2");
    temp.writeFile("other/z", "1");
  }

  struct Everything {
    Stored stored;
    std::string seal;
    bool operator==(const Everything&) const = default;
  };
  Everything everything() const { return {stored(), dataFile("MURAC.SUM")}; }

  // The run of C: and D: as mura-cli makes it: C: must stop with a text that says this, and change
  // nothing; D: goes on.
  void expectStopped(const std::string& says) {
    const Everything before = everything();
    const std::string dLog = dataFile("MURAD.LOG");
    notices.messages.clear();
    EXPECT_EQ(status("CD", {.fatalEndsDrive = true}), 1);
    ASSERT_EQ(notices.texts().size(), 1u);
    const std::string text = notices.texts()[0];
    EXPECT_TRUE(text.starts_with("The stored tree of drive C: " + says)) << text;
    EXPECT_TRUE(text.ends_with("Forget Tree (Log menu), or mura-cli forget C")) << text;
    EXPECT_TRUE(everything() == before);
    for (const char* work : {"MURAC.$$R", "MURAC.__S", "MURAC.$$P", "MURAC.$$H", "MURAC.$$C"})
      EXPECT_FALSE(temp.exists(std::string("data/") + work)) << work;
    EXPECT_EQ(dataFile("MURAD.LOG")[0], dLog[0] + 1);
  }

  // The way on: the stored tree forgotten, the next analysis is a first one appended to the log.
  void expectForgetGoesOn() {
    const std::string before = log();
    ASSERT_EQ(forgetStoredTree('C', data), MaintenanceResult::done);
    EXPECT_FALSE(temp.exists("data/MURAC.SUM"));
    analyze();
    EXPECT_TRUE(lastChanges().empty());
    EXPECT_EQ(log()[0], before[0] + 1);
    EXPECT_TRUE(temp.exists("data/MURAC.SUM"));
    analyze();
    EXPECT_TRUE(lastChanges().empty());
  }

  std::string other;
};

// The cases users met: each was compared as if nothing were wrong and lost or forged changes.
TEST_F(SealedTree, DamageOfEveryKindStopsTheDriveUntilItsTreeIsForgotten) {
  const std::string fil = dataFile("MURAC.FIL"), pth = dataFile("MURAC.PTH");
  auto with = [&](const std::string& bytes, char at, char value) {
    std::string damaged = bytes;
    damaged[static_cast<std::size_t>(at)] = value;
    return damaged;
  };
  const struct {
    const char* what;
    std::function<void(SealedTree&)> damage;
    std::string says;
  } cases[] = {
      {"the path list deleted", [](SealedTree& t) { fs::remove(t.data + "/MURAC.PTH"); },
       "is incomplete: " + data + "/MURAC.PTH is missing"},
      {"the drive file deleted", [](SealedTree& t) { fs::remove(t.data + "/MURAC.FIL"); },
       "is incomplete: " + data + "/MURAC.FIL is missing"},
      {"both deleted",
       [](SealedTree& t) {
         fs::remove(t.data + "/MURAC.FIL");
         fs::remove(t.data + "/MURAC.PTH");
       },
       "is missing: "},
      {"the drive file zero-filled",
       [&](SealedTree& t) { t.temp.writeFile("data/MURAC.FIL", std::string(fil.size(), '\0')); },
       "is damaged: " + data + "/MURAC.FIL is not the file"},
      {"a byte of its class name",
       [&](SealedTree& t) { t.temp.writeFile("data/MURAC.FIL", with(fil, 5, 'X')); },
       "is damaged: " + data + "/MURAC.FIL"},
      {"a letter of a stored name",
       [&](SealedTree& t) {
         std::string damaged = fil;
         damaged[damaged.find("aq")] = 'g';
         t.temp.writeFile("data/MURAC.FIL", damaged);
       },
       "is damaged: " + data + "/MURAC.FIL"},
      {"a byte of the path list's count",
       [&](SealedTree& t) { t.temp.writeFile("data/MURAC.PTH", with(pth, 10, 9)); },
       "is damaged: " + data + "/MURAC.PTH"},
      {"a byte after the drive file's end",
       [&](SealedTree& t) { t.temp.writeFile("data/MURAC.FIL", fil + "]"); },
       "is damaged: " + data + "/MURAC.FIL"},
      {"the drive file and path list of another drive",
       [](SealedTree& t) {
         fs::copy_file(t.data + "/MURAD.FIL", t.data + "/MURAC.FIL", fs::copy_options::overwrite_existing);
         fs::copy_file(t.data + "/MURAD.PTH", t.data + "/MURAC.PTH", fs::copy_options::overwrite_existing);
       },
       "is damaged: "},
      {"another drive's stored tree with its seal",
       [](SealedTree& t) {
         for (const char* ext : {"FIL", "PTH", "SUM"})
           fs::copy_file(t.data + "/MURAD." + ext, t.data + "/MURAC." + ext,
                         fs::copy_options::overwrite_existing);
       },
       "was made from another tree than its root file " + data + "/MURAC.ROT names"},
      {"a seal that does not read",
       [](SealedTree& t) { t.temp.writeFile("data/MURAC.SUM", "MURA Seal\ndrive 12\n"); },
       "cannot be checked: its seal " + data + "/MURAC.SUM is damaged"},
  };
  const Everything good = everything();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.damage(*this);
    expectStopped(c.says);
    for (const char* name : {"MURAC.FIL", "MURAC.PTH", "MURAC.SUM"}) fs::remove(data + "/" + name);
    temp.writeFile("data/MURAC.FIL", good.stored.fil);
    temp.writeFile("data/MURAC.PTH", good.stored.pth);
    temp.writeFile("data/MURAC.SUM", good.seal);
  }
  // Mended, the drive logs its changes as they are.
  analyze("C");
  EXPECT_EQ(lastChanges(), (Lines{"A    \\b\\g1 </b>+1", "A    \\b\\g2 </a>", "A    \\aq\\new </n>"}));
  fs::remove(data + "/MURAC.PTH");
  expectStopped("is incomplete");
  expectForgetGoesOn();
}

// Each byte of the stored files changed in turn: none gives a line, every one stops the drive.
TEST_F(SealedTree, EverySingleByteDamageIsRefused) {
  const Everything good = everything();
  for (const char* name : {"MURAC.FIL", "MURAC.PTH"}) {
    const std::string bytes = dataFile(name);
    for (std::size_t at = 0; at < bytes.size(); ++at) {
      SCOPED_TRACE(std::string(name) + " byte " + std::to_string(at));
      std::string damaged = bytes;
      damaged[at] = static_cast<char>(damaged[at] ^ 0x21);
      temp.writeFile(std::string("data/") + name, damaged);
      EXPECT_EQ(status("C", {.fatalEndsDrive = true}), 1);
      EXPECT_TRUE(stored().log == good.stored.log);
      temp.writeFile(std::string("data/") + name, bytes);
    }
  }
}

// The full-screen program's Analyze stops the damaged drive with its box and goes on with the others.
TEST_F(SealedTree, TheFullScreenAnalyzeGoesOnWithTheOtherDrives) {
  const Everything before = everything();
  const std::string dLog = dataFile("MURAD.LOG");
  fs::remove(data + "/MURAC.PTH");
  notices.messages.clear();
  EXPECT_EQ(status("CD"), 1);
  ASSERT_EQ(notices.texts().size(), 1u);
  EXPECT_TRUE(notices.texts()[0].starts_with("The stored tree of drive C: is incomplete")) << notices.texts()[0];
  EXPECT_TRUE(stored().log == before.stored.log);
  EXPECT_EQ(dataFile("MURAD.LOG")[0], dLog[0] + 1);
}

// An older drive file and path list put back (a backup, a copy of the folder): not the ones the log's
// last record was compared with, so every change since would be logged twice or not at all.
TEST_F(SealedTree, AnOlderStoredTreeIsNotTheOneOfTheLastAnalysis) {
  const Stored older = stored();
  analyze("C");
  temp.writeFile("data/MURAC.FIL", older.fil);
  temp.writeFile("data/MURAC.PTH", older.pth);
  expectStopped("is damaged: " + data + "/MURAC.FIL");
}

TEST_F(SealedTree, ADriveWithoutASealIsComparedAndSealedByItsNextAnalysis) {
  unseal();
  analyze("C");
  EXPECT_EQ(lastChanges().size(), 3u);
  const std::string seal = dataFile("MURAC.SUM");
  EXPECT_TRUE(seal.starts_with("MURA Seal\ndrive ")) << seal;
  EXPECT_TRUE(seal.ends_with("\nend\n")) << seal;
  analyze("C");
  EXPECT_TRUE(lastChanges().empty());
  EXPECT_EQ(dataFile("MURAC.SUM"), seal);  // the same stored files, the same seal
}

// The ways on: a moved drive's seal follows its root; Erase Log takes the seal with the rest.
TEST_F(SealedTree, MoveRebindsTheSealAndARootFileLostAloneChangesNothing) {
  const std::string moved = temp / "moved";
  fs::rename(tree, moved);
  store::setDriveMap({{'C', moved}, {'D', other}});
  ASSERT_EQ(moveDriveRoot('C', data), MaintenanceResult::done);
  analyze("C");
  EXPECT_EQ(lastChanges().size(), 3u);
  // The root file deleted while the tree stays: the seal agrees with the root it is about to record.
  fs::remove(data + "/MURAC.ROT");
  temp.writeFile("moved/aq/late", "1");
  analyze("C");
  EXPECT_EQ(lastChanges(), Lines{"A    \\aq\\late </n>"});
  // Moved back by hand without move: refused as another tree, as before the seal.
  fs::rename(moved, tree);
  store::setDriveMap({{'C', tree}, {'D', other}});
  EXPECT_EQ(status("C"), 3);
}

}  // namespace
}  // namespace mura::testing

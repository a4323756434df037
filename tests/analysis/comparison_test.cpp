// Second and later analyses: the change lines, their order, and what the new stored files hold.
#include <gtest/gtest.h>

#include "analysis/drive_maintenance.h"
#include "analysis_fixture.h"
#include "store/directory_search.h"

namespace mura::testing {
namespace {

using Lines = std::vector<std::string>;

class Comparison : public AnalysisTest {
 protected:
  // Names of the files of a tree directory in the order the directory search returns them.
  Lines searchOrder(const std::string& relative) {
    std::vector<store::DirEntry> entries;
    store::readHostDirectory(tree + "/" + relative, entries);
    Lines names;
    for (const auto& e : entries)
      if (!e.isDirectory()) names.push_back(e.name());
    return names;
  }
};

TEST_F(Comparison, WorkedExampleLinesInComparisonOrder) {
  file("AUTOEXEC.BAT", 100);
  file("CONFIG.SYS", 50);
  file("OLD.TXT", 7);
  dir("DOS");
  file("DOS/FORMAT.COM", 9);
  analyze();
  file("DOS/NEW.EXE", 10, baseTime + 60);
  remove("OLD.TXT");
  file("AUTOEXEC.BAT", 112, baseTime + 60);
  setTime("CONFIG.SYS", baseTime + 120);
  fs::permissions(tree + "/CONFIG.SYS", fs::perms::owner_write, fs::perm_options::remove);
  analyze();
  // Stored order: C:\DOS\ before the root (post-order); within a directory, stored names ascending,
  // then the new files.
  EXPECT_EQ(lastChanges(), (Lines{"A    \\DOS\\NEW.EXE </n>", "A    \\AUTOEXEC.BAT </b>+12",
                                  "A R  \\CONFIG.SYS </t>", "A    \\OLD.TXT </a>"}));
  EXPECT_EQ(lastTotal("</nd>"), "2");
  EXPECT_EQ(lastTotal("</nf>"), "4");
  EXPECT_EQ(records(log()).size(), 2u);
  EXPECT_EQ(log().substr(0, 2), std::string("\x02\x00", 2));
}

TEST_F(Comparison, UnchangedDriveGivesNoLinesAndSameCounts) {
  file("A/B/one", 1);
  file("A/two", 2);
  file(".hidden", 3);
  analyze();
  std::string firstFil = dataFile("MURAC.FIL");
  analyze();
  EXPECT_TRUE(lastChanges().empty());
  EXPECT_EQ(lastTotal("</nd>"), "3");
  EXPECT_EQ(lastTotal("</nf>"), "3");
  EXPECT_EQ(dataFile("MURAC.FIL").size(), firstFil.size());
}

TEST_F(Comparison, TimeStampDecidesWhetherAFileChanged) {
  file("same-time", 10);
  file("grown", 10);
  file("shrunk", 4096);
  analyze();
  file("same-time", 99, baseTime);  // size differs under the kept time stamp (cp -p): still a change
  file("grown", 11, baseTime + 2);
  file("shrunk", 0, baseTime + 2);
  analyze();
  EXPECT_EQ(lastChanges(),
            (Lines{"A    \\grown </b>+1", "A    \\same-time </b>+89", "A    \\shrunk </b>-4096"}));
  analyze();  // stored with its new size: logged once
  EXPECT_TRUE(lastChanges().empty());
}

TEST_F(Comparison, RenamedFileAndDirectory) {
  file("old-name", 1);
  file("D/x", 1);
  file("D/y", 1);
  analyze();
  rename("old-name", "new-name");
  rename("D", "E");
  analyze();
  EXPECT_EQ(lastChanges(), (Lines{"A    \\D\\x </a>", "A    \\D\\y </a>", "A    \\old-name </a>",
                                  "A    \\new-name </n>", "A    \\E\\" + searchOrder("E")[0] + " </n>",
                                  "A    \\E\\" + searchOrder("E")[1] + " </n>"}));
  // The gone directory is left out of the new files; the next analysis sees no change.
  EXPECT_EQ(dataFile("MURAC.PTH").find("C:\\D\\"), std::string::npos);
  analyze();
  EXPECT_TRUE(lastChanges().empty());
  EXPECT_EQ(lastTotal("</nd>"), "2");
}

TEST_F(Comparison, NewDirectoriesInPathOrderTheirFilesInSearchOrder) {
  file("keep", 1);
  analyze();
  for (const char* name : {"N/c3", "N/a1", "N/.dot", "N/b2", "N/Sub/z", "M-x/q", "N]/r"}) file(name, 1);
  file("N/MURAC.LOG", 1);  // never recorded
  analyze();
  Lines expected;
  // Path order: C:\M-x\ < C:\N\ < C:\N\Sub\ < C:\N]\ (byte order of the whole path).
  expected.push_back("A    \\M-x\\q </n>");
  for (const auto& name : searchOrder("N"))
    if (name != "MURAC.LOG")
      expected.push_back((name[0] == '.' ? "AH   \\N\\" : "A    \\N\\") + name + " </n>");
  expected.push_back("A    \\N\\Sub\\z </n>");
  expected.push_back("A    \\N]\\r </n>");
  EXPECT_EQ(lastChanges(), expected);
  EXPECT_EQ(lastTotal("</nd>"), "5");
  EXPECT_EQ(lastTotal("</nf>"), "8");
  // New directories are appended to the drive file after the surviving ones, in path order.
  std::string fil = dataFile("MURAC.FIL");
  std::size_t root = fil.find(std::string("\x03") + "C:\\"), m = fil.find("C:\\M-x\\"),
              n = fil.find("C:\\N\\"), sub = fil.find("C:\\N\\Sub\\"), bracket = fil.find("C:\\N]\\");
  EXPECT_LT(root, m);
  EXPECT_LT(m, n);
  EXPECT_LT(n, sub);
  EXPECT_LT(sub, bracket);
  analyze();
  EXPECT_TRUE(lastChanges().empty());
}

TEST_F(Comparison, ProductWordAnyCaseIsNeverRecordedButItsFolderIs) {
  file("mura/inside", 1);
  file("Mura.dat", 1);
  file("xMuRaC.LOG", 1);
  analyze();
  EXPECT_EQ(lastTotal("</nf>"), "1");
  EXPECT_EQ(lastTotal("</nd>"), "2");
}

TEST_F(Comparison, MissingPathListStopsTheDriveUntilItsTreeIsForgotten) {
  file("a", 1);
  analyze();
  // A drive from before the seal too: half a stored tree is never what an analysis left.
  unseal();
  fs::remove(data + "/MURAC.PTH");
  file("b", 1);
  const std::string before = log();
  EXPECT_EQ(status("C", {.fatalEndsDrive = true}), 1);
  EXPECT_EQ(log(), before);
  ASSERT_EQ(forgetStoredTree('C', data), MaintenanceResult::done);
  analyze();
  EXPECT_TRUE(lastChanges().empty());
  EXPECT_EQ(records(log()).size(), 2u);
  EXPECT_EQ(log()[0], 2);
}

TEST_F(Comparison, DriveFileOfAnotherClassIsTreatedAsMissing) {
  file("a", 1);
  analyze();
  unseal();
  std::string fil = dataFile("MURAC.FIL");
  fil.replace(3, 10, "MURA Other");
  temp.writeFile("data/MURAC.FIL", fil);
  analyze();
  EXPECT_TRUE(lastChanges().empty());
  EXPECT_EQ(lastTotal("</nf>"), "1");
  analyze();
  EXPECT_TRUE(lastChanges().empty());
}

TEST_F(Comparison, LettersChooseDrivesInOrder) {
  TempDir other;
  store::setDriveMap({{'C', tree}, {'D', other.path()}, {'E', other.path()}});
  analyze("ed");
  EXPECT_TRUE(temp.exists("data/MURAE.LOG"));
  EXPECT_TRUE(temp.exists("data/MURAD.LOG"));
  EXPECT_FALSE(temp.exists("data/MURAC.LOG"));
  EXPECT_EQ(status("AB q: 9"), 3);
  EXPECT_FALSE(temp.exists("data/MURAC.LOG"));
  analyze("C:C");
  EXPECT_EQ(records(log()).size(), 2u);
  EXPECT_EQ(log()[0], 2);
  EXPECT_EQ(notices.progressTitles, (Lines{"E:\\ Paths", "D:\\ Paths", "C:\\ Paths", "C:\\ Paths"}));
}

TEST_F(Comparison, StoredStateSurvivesWhatThePathListDoesNotKnow) {
  // A stored drive file and path list that disagree (edited by hand): the full scan decides.
  file("A/x", 1);
  file("B/y", 1);
  analyze();
  unseal();
  std::string pth = dataFile("MURAC.PTH");
  std::size_t b = pth.find(std::string("\x05") + "C:\\B\\");
  ASSERT_NE(b, std::string::npos);
  pth.erase(b, 6 + 2 + 4 + 4);
  pth[10] = 2;
  temp.writeFile("data/MURAC.PTH", pth);
  analyze();
  // C:\B\ is compared from the drive file; unknown to the path list, it is not recorded a second time.
  EXPECT_TRUE(lastChanges().empty());
  EXPECT_EQ(lastTotal("</nd>"), "3");
}

TEST_F(Comparison, ADirectoryStoredTwiceIsCountedOnce) {
  // Stored files edited by hand to name C:\A\ twice: in the path list only (the drive file does not
  // cover the list), then in both.
  file("A/B/x", 1);
  file("C/y", 1);
  analyze();
  const std::string entry = std::string("\x05") + "C:\\A\\";
  auto twiceInPathList = [&] {
    unseal();
    std::string pth = dataFile("MURAC.PTH");
    std::size_t at = pth.find(entry);
    ASSERT_NE(at, std::string::npos);
    pth.insert(12, pth.substr(at, entry.size() + 2 + 4 + 4));
    ++pth[10];
    temp.writeFile("data/MURAC.PTH", pth);
  };
  auto twiceInDriveFile = [&] {
    std::string fil = dataFile("MURAC.FIL");
    fil.insert(fil.size() - 1, entry + std::string(2, '\0'));
    ++fil[fil.find("MURA Drive") + 10];
    temp.writeFile("data/MURAC.FIL", fil);
  };

  twiceInPathList();
  file("A/N/z", 1);
  analyze();
  EXPECT_EQ(lastChanges(), (Lines{"A    \\A\\N\\z </n>"}));
  EXPECT_EQ(lastTotal("</nd>"), "5");

  twiceInPathList();
  twiceInDriveFile();
  file("A/M/w", 1);
  analyze();
  EXPECT_EQ(lastChanges(), (Lines{"A    \\A\\M\\w </n>"}));
  EXPECT_EQ(lastTotal("</nd>"), "6");
}

// A path list whose count is saturated (its paths run to the file's end), cut inside the fields after
// its last path: what is left of those fields must not be taken for another path.
TEST_F(Comparison, ASaturatedPathListCutInsideItsLastFieldsIsReadTheSameWhateverTheBytes) {
  file("A/x", 1);
  file("B/y", 1);
  analyze();
  const std::string good = dataFile("MURAC.PTH");
  for (std::size_t cut : {1u, 2u, 3u}) {
    SCOPED_TRACE(cut);
    unseal();
    std::string pth = good;
    pth[10] = '\xFF';
    pth[11] = '\xFF';
    // The last entry's drive file position, low byte first: a small length, then bytes for a path.
    pth[pth.size() - 4] = '\x01';
    pth[pth.size() - 3] = 'Q';
    temp.writeFile("data/MURAC.PTH", pth.substr(0, pth.size() - cut));
    EXPECT_EXIT(::_exit(status("C")), ::testing::ExitedWithCode(0), "");
    temp.writeFile("data/MURAC.PTH", good);
  }
}

}  // namespace
}  // namespace mura::testing

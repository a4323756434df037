// Damaged or unusable data files end the run with their fatal text and exit status 1, and the stored
// state stays as it was.
#include <gtest/gtest.h>

#include <functional>

#include "analysis_fixture.h"

namespace mura::testing {
namespace {

using namespace std::string_literals;

class Fatal : public AnalysisTest {
 public:
  // Opening a folder as a file for writing fails even for root, which a file without permissions
  // would not. Removing a name that does not exist is no error, so this also works for work files
  // that are absent between runs.
  void replaceWithFolder(const std::string& name) {
    fs::remove(data + "/" + name);
    fs::create_directory(data + "/" + name);
  }
};

// The exact fatal line as a death test's pattern.
std::string fatalLine(const std::string& text) {
  // The text's own spaces stay: " 643 " gives two spaces after the colon. "Empty log?" becomes
  // "Empty log\?", as a bare ? would make the g optional.
  std::string pattern = "fatal: ";
  for (char c : text) {
    if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) pattern += '\\';
    pattern += c;
  }
  return pattern + "\n";
}

struct FatalCase {
  const char* text;
  std::function<void(Fatal&)> damage;
};

TEST_F(Fatal, DamagedStoredFilesStopTheRunAndChangeNothing) {
  const FatalCase cases[] = {
      {"Empty log?", [](Fatal& t) { t.temp.writeFile("data/MURAC.LOG", "\0\0MURA Log\0</d>1\n"s); }},
      {"Invalid log", [](Fatal& t) { t.temp.writeFile("data/MURAC.LOG", "\x01\0MURA Lag\0</d>1\n"s); }},
      {"Invalid log", [](Fatal& t) { t.temp.writeFile("data/MURAC.LOG", "\x01\0MUR"s); }},
      {" 643 ", [](Fatal& t) { t.replaceWithFolder("MURAC.FIL"); }},
      {" 647 ", [](Fatal& t) { t.temp.writeFile("data/MURAC.FIL", "\x02[\xff"s); }},
      {" 647 ",  // cut inside a record: damaged, not a list of absent files
       [](Fatal& t) {
         std::string fil = t.dataFile("MURAC.FIL");
         t.temp.writeFile("data/MURAC.FIL", fil.substr(0, fil.size() - 6));
       }},
      {" 726 ", [](Fatal& t) { t.replaceWithFolder("MURAC.PTH"); }},
      {" 728 ", [](Fatal& t) { t.temp.writeFile("data/MURAC.PTH", "\xff"s); }},
      {" 729 ", [](Fatal& t) { t.temp.writeFile("data/MURAC.PTH", "\x09MURA Pith\x01\x00"s); }},
      {" 745 ",
       [](Fatal& t) {
         std::string pth = t.dataFile("MURAC.PTH");
         t.temp.writeFile("data/MURAC.PTH", pth.substr(0, 14));
       }},
      {"Can't open log", [](Fatal& t) { t.replaceWithFolder("MURAC.$$R"); }},
      {" 410 ", [](Fatal& t) { t.replaceWithFolder("MURAC.__S"); }},
      {" 425 ", [](Fatal& t) { t.replaceWithFolder("MURAC.$$P"); }},
  };
  file("DOS/X.COM", 3);
  file("ROOT.TXT", 4);
  analyze();
  unseal();  // the texts of the readers themselves; sealed_tree_test.cpp has a sealed drive's
  const Stored good = stored();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    c.damage(*this);
    const Stored before = stored();
    file("NEW.TXT", 1);
    EXPECT_EXIT(analyzeDrives("C", data), ::testing::ExitedWithCode(1), fatalLine(c.text));
    EXPECT_TRUE(stored() == before);
    EXPECT_FALSE(temp.exists("data/MURAC.$$C"));
    // Mended by hand, the drive's next analysis goes on from the good state.
    for (const char* name : {"MURAC.FIL", "MURAC.PTH", "MURAC.$$R", "MURAC.__S", "MURAC.$$P"})
      fs::remove_all(data + "/" + name);
    temp.writeFile("data/MURAC.LOG", good.log);
    temp.writeFile("data/MURAC.FIL", good.fil);
    temp.writeFile("data/MURAC.PTH", good.pth);
    fs::remove(tree + "/NEW.TXT");
  }
  analyze();
  EXPECT_TRUE(lastChanges().empty());
  EXPECT_EQ(records(log()).size(), 2u);
}

TEST_F(Fatal, AFirstRunThatFailsLeavesNoEmptyLogBehind) {
  file("a", 1);
  replaceWithFolder("MURAC.__S");
  EXPECT_EXIT(analyzeDrives("C", data), ::testing::ExitedWithCode(1), "fatal:  410 \n");
  EXPECT_FALSE(temp.exists("data/MURAC.LOG"));
  replaceWithFolder("MURAC.$$R");
  fs::remove(data + "/MURAC.__S");
  // The same obstacle gives "Can't open log" when a log already exists.
  EXPECT_EXIT(analyzeDrives("C", data), ::testing::ExitedWithCode(1), "fatal:  Log 040\n");
  EXPECT_FALSE(temp.exists("data/MURAC.LOG"));
  fs::remove(data + "/MURAC.$$R");
  analyze();
  EXPECT_EQ(log()[0], 1);
}

}  // namespace
}  // namespace mura::testing

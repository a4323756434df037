// The menu bar, the status line with its hints, and the menu switch around the long commands.
#include <gtest/gtest.h>

#include <string>

#include "app/app_commands.h"
#include "app/hint_status_line.h"
#include "app/switch_menu_bar.h"
#include "app_screen.h"
#include "store/drives.h"
#include "store/files.h"
#include "tv/controls/menu.h"
#include "tv/platform/keys.h"

namespace mura::testing {
namespace {

// The bar as the menu bar draws it: each title between blanks, from column 1.
constexpr const char* fullBar = "  Start  Log  Directory  Graph  Print  Exit  Help";

// Only trailing blanks go, so the two leading blanks of fullBar still count in a comparison, while
// a row of nothing but blanks shrinks to an empty string. The blank-bar tests below rely on that.
std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

using ShellMenu = AppScreen;

TEST_F(ShellMenu, StartsWithTheMenuBarAndTheF10Item) {
  std::string top, bottom;
  later([&] {
    // Row 0 holds the menu bar and row 24, the last of the 25 screen rows, the status line.
    top = trimmed(row(0));
    bottom = trimmed(row(24));
  });
  run();
  EXPECT_EQ(top, fullBar);
  // The bare desktop (context 1030) shows only its item and no hint.
  EXPECT_EQ(bottom, " F10 Menu");
}

TEST_F(ShellMenu, HighlightedItemShowsItsHint) {
  std::string analyze, about;
  // Keys and queued steps are taken in the order they were added, so each snapshot of row 24 shows
  // the hint of the item reached by the keys before it: F10 and one Down give the first item,
  // another Down the second.
  screen->pushKey(kbF10);
  screen->pushKey(kbDown);
  later([&] { analyze = row(24); });
  screen->pushKey(kbDown);
  later([&] { about = row(24); });
  run();
  EXPECT_NE(analyze.find("Analyze drives"), std::string::npos) << analyze;
  EXPECT_NE(about.find("About MURA"), std::string::npos) << about;
}

TEST_F(ShellMenu, AltXOnTheDesktopOpensTheExitMenu) {
  bool quitShown = false, shellShown = false, stillRunning = false;
  screen->pushKey(kbAltX);
  // The menu is looked at before Esc closes it. The last step then runs only if Alt-X did not end
  // the program, which is how stillRunning tells opening the menu from quitting.
  later([&] {
    quitShown = shows("Quit") && shows("Alt-Q");
    shellShown = shows("OS Shell") && shows("Alt-O");
  });
  screen->pushKey(kbEsc);
  later([&] { stillRunning = true; });
  run();
  EXPECT_TRUE(quitShown);
  EXPECT_TRUE(shellShown);
  EXPECT_TRUE(stillRunning);
}

TEST_F(ShellMenu, AltXWithAMenuPulledDownQuits) {
  bool reached = false;
  screen->pushKey(kbAltL);
  screen->pushKey(kbAltX);
  // Queued behind the quitting key: this step would run only if the program outlived Alt-X, so
  // reached staying false is the proof that it ended.
  later([&] { reached = true; });
  run();
  EXPECT_FALSE(reached);
}

TEST_F(ShellMenu, AltXInsideADialogDoesNothing) {
  bool stillOpen = false;
  later([&] { command(cmAbout); });
  screen->pushKey(kbAltX);
  // The box must still be on screen after Alt-X, which shows that the key neither quit the program
  // nor closed the dialog. Esc then closes it.
  later([&] { stillOpen = shows("About MURA"); });
  screen->pushKey(kbEsc);
  run();
  EXPECT_TRUE(stillOpen);
}

TEST_F(ShellMenu, AltQQuitsFromTheDesktop) {
  bool reached = false;
  screen->pushKey(kbAltQ);
  later([&] { reached = true; });
  run();
  EXPECT_FALSE(reached);
}

TEST_F(ShellMenu, QuitMakesTheProgramFolderCurrent) {
  screen->pushKey(kbAltQ);
  run();
  // Compared after run() has returned, so this is the directory that quitting leaves to the
  // process.
  EXPECT_EQ(store::currentDirectory(), store::programDirectory());
}

TEST(HintTable, ContextsWithAndWithoutHints) {
  const struct {
    unsigned short context;
    const char* hint;
  } cases[] = {
      {1004, "Analyze drives"},
      {1009, "Enter or mouse double click for one file history"},
      {1024, "Choose a disk drive"},
      {1014, "Z: scale from zero, or from the lowest to the highest value"},
      {1027, "Shell to operating system and keep MURA in memory"},
      {0, ""},
      {1005, ""},
      {1025, ""},
      {1030, ""},
  };
  // No screen or running program is set up here: hintFor has to answer from the context number
  // alone.
  for (const auto& c : cases) EXPECT_EQ(hintFor(c.context), c.hint) << c.context;
}

TEST_F(ShellMenu, SwitchBlanksTheBarAndBringsItBack) {
  std::string blank, back, outOfRange;
  later([&] {
    // The row is read in the same step as the switch, so switchMenu must have redrawn the bar by
    // the time it returns.
    switchMenu(app->emptyMenuIndex);
    blank = trimmed(row(0));
    switchMenu(app->fullMenuIndex);
    back = trimmed(row(0));
    // The full menu is back before these two calls, so an index past the end or below zero that
    // changed the bar would show as a difference from fullBar.
    switchMenu(2);
    switchMenu(-1);
    outOfRange = trimmed(row(0));
  });
  run();
  EXPECT_EQ(blank, "");
  EXPECT_EQ(back, fullBar);
  EXPECT_EQ(outOfRange, fullBar);
}

TEST_F(ShellMenu, SwitchIsConsumedAlsoOutOfRange) {
  for (int index : {1, 0, 2, -1}) {
    TEvent e{};
    e.what = evBroadcast;
    e.message.command = cmSwitchMenu;
    e.message.infoPtr = nullptr;
    e.message.infoInt = index;
    // The event goes straight to the bar, without run(). The bar marks it as consumed by setting
    // what to evNothing in the caller's event, and must do so even for 2 and -1, which switch
    // nothing.
    TProgram::menuBar->handleEvent(e);
    EXPECT_EQ(e.what, evNothing) << index;
  }
}

// A count of 0 counts the menus up to the null entry; a given count limits the menus to switch to.
TEST(SwitchMenuBar, CountsItsMenus) {
  const struct {
    int count;
    int menus;
    int shownAfterSwitchToOne;
  } cases[] = {{0, 2, 1}, {1, 1, 0}, {2, 2, 1}};
  // With count 1 the bar knows one menu, so a switch to index 1 is out of range and shownIndex
  // stays 0. With count 0 it finds two menus before the null entry, and the same switch gives 1.
  for (const auto& c : cases) {
    TMenu* list[] = {new TMenu(*new TMenuItem("~A~", 200, kbNoKey)), new TMenu, nullptr};
    auto* bar = new TSwitchMenuBar(TRect(0, 0, 80, 1), list, c.count);
    EXPECT_EQ(bar->menuCount(), c.menus) << c.count;
    EXPECT_EQ(bar->shownIndex(), 0);
    TEvent e{};
    e.what = evBroadcast;
    e.message.command = cmSwitchMenu;
    e.message.infoInt = 1;
    bar->handleEvent(e);
    EXPECT_EQ(bar->shownIndex(), c.shownAfterSwitchToOne) << c.count;
    // The bar disposes of the menus it counted. Deleting list[1] in the other two cases would free
    // it twice, and not deleting it here would leak it.
    if (c.menus == 1) delete list[1];  // not the bar's
    TObject::destroy(bar);
  }
}

TEST_F(ShellMenu, BlankBarAnswersNoMenuKeys) {
  // Starts as true so that the test fails if the checking step never runs.
  bool exitMenuShown = true;
  later([&] { switchMenu(app->emptyMenuIndex); });
  screen->pushKey(kbAltL);
  later([&] {
    // Alt-L would pull down the Log menu, so an item of that menu is the text to look for.
    exitMenuShown = shows("Log Detail");
    switchMenu(app->fullMenuIndex);
  });
  run();
  EXPECT_FALSE(exitMenuShown);
}

// Each long command runs with the bar blank: inside its log prompt the bar shows no titles, and
// after the prompt is cancelled the full menu is back.
class LongCommand : public AppScreen, public ::testing::WithParamInterface<ushort> {};

TEST_P(LongCommand, HidesTheMenuWhileItRuns) {
  // "unset" matches neither expected bar, so a step that was never reached cannot pass for a blank
  // or a full one.
  std::string during = "unset", after = "unset";
  bool prompted = false;
  later([&] { command(GetParam()); });
  // Taken while the command is still waiting in its log prompt; the Esc queued next cancels the
  // prompt, and only then is the bar read again.
  later([&] {
    during = trimmed(row(0));
    prompted = shows("Choose a MURA Log");
  });
  screen->pushKey(kbEsc);
  later([&] { after = trimmed(row(0)); });
  run();
  EXPECT_TRUE(prompted);
  EXPECT_EQ(during, "");
  EXPECT_EQ(after, fullBar);
}

// A command added here must open the log prompt first and end on a single Esc, because the test
// body looks for that prompt and sends no other key.
INSTANTIATE_TEST_SUITE_P(Bracketed, LongCommand,
                         ::testing::Values(cmLogDetail, cmLogSummary, cmDirByFiles, cmDirByBytes,
                                           cmGraphFreeSpace, cmGraphTotalFiles, cmGraphTotalDirs, cmPrintLog,
                                           cmPrintLogSummary, cmPrintPathSummary));

TEST_F(ShellMenu, ShortCommandsKeepTheMenu) {
  std::string during;
  later([&] { command(cmAbout); });
  // Read while the About box is still open, the moment at which a long command would show a blank
  // bar.
  later([&] { during = trimmed(row(0)); });
  screen->pushKey(kbEsc);
  run();
  EXPECT_EQ(during, fullBar);
}

// Analyze with the drive choice cancelled still asks for a log to browse, with the bar blank.
TEST_F(ShellMenu, AnalyzeIsFollowedByLogDetail) {
  // Two mapped drives give the chooser the letters "CD" that the test looks for.
  store::setDriveMap({{'C', folder.makeDir("c")}, {'D', folder.makeDir("d")}});
  std::string during;
  bool chooser = false, prompted = false;
  later([&] { command(cmAnalyze); });
  later([&] { chooser = shows("Choose drives") && shows("CD"); });
  // This Esc cancels only the drive choice. The log prompt that follows needs the second one.
  screen->pushKey(kbEsc);
  later([&] {
    prompted = shows("Choose a MURA Log");
    during = trimmed(row(0));
  });
  screen->pushKey(kbEsc);
  run();
  EXPECT_TRUE(chooser);
  EXPECT_TRUE(prompted);
  EXPECT_EQ(during, "");
}

TEST_F(ShellMenu, UnknownCommandIsConsumed) {
  TEvent e{};
  e.what = evCommand;
  e.message.command = 4242;
  // Handled directly, without run(): a command number the program does not know must still come
  // back as evNothing.
  app->handleEvent(e);
  EXPECT_EQ(e.what, evNothing);
}

}  // namespace
}  // namespace mura::testing

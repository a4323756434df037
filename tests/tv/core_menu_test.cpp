/*
 * Runs the whole application on scripted input and checks how the menu bar, its boxes and the
 * status line look and which commands come out. Callbacks queued between keys photograph the
 * screen at that point, because a menu is gone again by the time run() returns. The recorded
 * commands are examined afterwards. Most positions follow from the bar's layout, where the titles
 * start at columns 2, 9 and 14.
 */
#include <gtest/gtest.h>

#include "core_fixture.h"

using namespace coretest;

TEST(CoreMenu, BarAndStatusLineOnTheDesktop) {
  Fixture f;
  std::string bar, status;
  f.screen.pushCallback([&] {
    bar = f.screen.rowText(0);
    status = f.screen.rowText(24);
  });
  f.app->run();
  EXPECT_EQ(bar.substr(0, 20), "  Start  Log  Exit  ");
  EXPECT_EQ(status.substr(0, 12), " F10 Menu   ");
  EXPECT_EQ(f.screen.cell(0, 0).attr, 0x70);
  // Column 2 is the "S" of Start, and column 1 of the status line is the "F" of F10; both are
  // marked as hot with "~".
  EXPECT_EQ(f.screen.cell(2, 0).attr, 0x74);  // hot letter
  EXPECT_EQ(f.screen.cell(1, 24).attr, 0x74);
  EXPECT_EQ(f.screen.cell(5, 24).attr, 0x70);
  EXPECT_EQ(f.screen.cell(0, 1).ch, U'░');
  EXPECT_EQ(f.screen.cell(0, 1).attr, 0x71);
}

TEST(CoreMenu, AltLetterOpensTheBoxWithKeyTextsSeparatorAndShadow) {
  Fixture f;
  std::vector<std::string> rows;
  std::string title, status;
  TCell titleCell{}, selected{}, plain{}, shadowRight{}, shadowBelow{}, clear{};
  f.screen.pushKey(kbAltX);
  f.screen.pushCallback([&] {
    // Columns 12 to 32 and rows 1 to 5 hold the whole box, including the blank column on either
    // side of its frame.
    for (int y = 1; y <= 5; ++y) rows.push_back(f.screen.text(12, y, 21));
    title = f.screen.text(13, 0, 6);
    titleCell = f.screen.cell(13, 0);
    // The focused Quit item has context 1026. That selects the status definition for 0 to 1029,
    // whose item is blank, and HintStatusLine adds "Quit" behind the bar.
    status = f.screen.text(0, 24, 12);
    // Column 14 is the blank before the item's text, so the hot letter's colour does not
    // interfere. Row 2 is Quit, which has the focus, and row 4 is OS Shell.
    selected = f.screen.cell(14, 2);
    plain = f.screen.cell(14, 4);
    // The box ends at column 32 and row 5, so column 33 and row 6 are the first cells outside it.
    // Column 13 of row 6 lies left of where the lower shadow begins.
    shadowRight = f.screen.cell(33, 3);
    shadowBelow = f.screen.cell(14, 6);
    clear = f.screen.cell(13, 6);
  });
  f.app->run();
  // " Exit " spans columns 13-18 of the bar; its box opens one column to the left.
  const std::vector<std::string> expected = {
      " ┌─────────────────┐ ",  //
      " │ Quit      Alt-Q │ ",  //
      " ├─────────────────┤ ",  //
      " │ OS Shell  Alt-O │ ",  //
      " └─────────────────┘ ",
  };
  EXPECT_EQ(rows, expected);
  EXPECT_EQ(title, " Exit ");
  EXPECT_EQ(titleCell.attr, 0x20);
  EXPECT_EQ(selected.attr, 0x20);
  EXPECT_EQ(plain.attr, 0x70);
  // Shadow: two columns to the right from the second row, one row below from the third column.
  EXPECT_EQ(shadowRight.attr, 0x08);
  EXPECT_EQ(shadowRight.ch, U'░');
  EXPECT_EQ(shadowBelow.attr, 0x08);
  EXPECT_EQ(clear.attr, 0x71);
  // The focused item's help context picks the status definition and the hint.
  EXPECT_EQ(status, "    │ Quit  ");
}

TEST(CoreMenu, EnterRunsTheItemAndTheMenuCloses) {
  Fixture f;
  std::string afterRow2;
  f.screen.pushKey(kbAltS);
  // The box opens with Analyze focused, so one Down reaches About.
  f.screen.pushKey(kbDown);
  f.screen.pushKey(kbEnter);
  // Queued behind Enter, so it sees row 2 after the box has closed and the desktop has been
  // redrawn.
  f.screen.pushCallback([&] { afterRow2 = f.screen.text(0, 2, 10); });
  f.app->run();
  ASSERT_FALSE(f.app->commands.empty());
  EXPECT_EQ(f.app->commands.front(), cmAbout);
  EXPECT_EQ(afterRow2, "░░░░░░░░░░");
}

TEST(CoreMenu, KeysOfTheMenuTree) {
  struct Case {
    const char* name;
    std::vector<ushort> keys;
    ushort expected;  // first command reaching the application; 0: none before the script ends
  } cases[] = {
      {"hot key of an item", {kbAltA}, cmAnalyze},
      {"hot key while a box is open", {kbAltL, kbAltO}, cmShell},
      {"hot letter inside the box", {kbAltX, 'o'}, cmShell},
      {"F10 then Enter opens the first submenu, Enter runs", {kbF10, kbEnter, kbEnter}, cmAnalyze},
      {"Right moves to the next submenu", {kbAltS, kbRight, kbEnter}, cmLogDetail},
      {"Up wraps past the separator", {kbAltX, kbUp, kbEnter}, cmShell},
      {"Esc closes the whole menu", {kbAltS, kbEsc, 'a'}, 0},
  };
  for (const Case& c : cases) {
    Fixture f;
    for (ushort k : c.keys) {
      // Values below 0x100 in the table are plain characters and are sent as text; the others are
      // key codes.
      if (k < 0x100)
        f.screen.pushText(std::string(1, static_cast<char>(k)));
      else
        f.screen.pushKey(k);
    }
    f.app->run();
    std::vector<ushort> seen;
    // Opening the menu and quitting produce commands of their own, which would hide the item's
    // command that a case is about.
    for (ushort cmd : f.app->commands)
      if (cmd != cmQuit && cmd != cmMenu) seen.push_back(cmd);
    // In the Esc case the "a" that follows would choose Analyze if the box were still open, so an
    // empty list proves that it closed.
    if (c.expected == 0)
      EXPECT_TRUE(seen.empty()) << c.name;
    else
      EXPECT_EQ(seen.empty() ? 0 : seen.front(), c.expected) << c.name;
  }
}

TEST(CoreMenu, AltXOpensExitOnTheDesktopAndQuitsWithAMenuDown) {
  Fixture f;
  bool stillRunning = false;
  std::string row2;
  // On the desktop this opens the Exit menu. With the box down, the focused item's context
  // switches the status definition, and the same key then gives cmQuit.
  f.screen.pushKey(kbAltX);
  f.screen.pushCallback([&] {
    row2 = f.screen.text(13, 2, 10);
    stillRunning = true;
  });
  f.screen.pushKey(kbAltX);
  // Clears the flag if the application is still running after the second Alt-X, which makes the
  // test fail.
  f.screen.pushCallback([&] { stillRunning = false; });
  f.app->run();
  EXPECT_EQ(row2, "│ Quit    ");
  EXPECT_TRUE(stillRunning) << "the second Alt-X quits before the script goes on";
  ASSERT_FALSE(f.app->commands.empty());
  EXPECT_EQ(f.app->commands.back(), cmQuit);
  EXPECT_EQ(f.screen.exhaustedAnswers(), 0);
}

TEST(CoreMenu, MouseOpensASubmenuAndChoosesAnItem) {
  Fixture f;
  f.screen.pushMouse({3, 0});  // "Start"
  // The box's frame is on row 1 and Analyze on row 2, which puts About on row 3.
  f.screen.pushMouse({4, 3});  // "About", second item of the box
  f.app->run();
  ASSERT_FALSE(f.app->commands.empty());
  EXPECT_EQ(f.app->commands.front(), cmAbout);
}

TEST(CoreMenu, EmptyMenuOpensNothing) {
  Fixture f;
  TMenu* empty = new TMenu();
  TMenu* full = TProgram::menuBar->menu;
  TProgram::menuBar->menu = empty;
  // Swapping the pointer draws nothing by itself.
  TProgram::menuBar->drawView();
  std::string bar;
  f.screen.pushKey(kbF10);
  f.screen.pushKey(kbAltX);
  // The hot key belongs to an item of the menu that was taken out, so it must not produce
  // cmAnalyze.
  f.screen.pushKey(kbAltA);
  f.screen.pushCallback([&] { bar = f.screen.rowText(0); });
  f.app->run();
  // Put back before the empty menu is deleted, so the bar is not left pointing at freed memory.
  TProgram::menuBar->menu = full;
  delete empty;
  EXPECT_EQ(bar, std::string(80, ' '));
  for (ushort c : f.app->commands) EXPECT_TRUE(c == cmQuit || c == cmMenu) << c;
}

TEST(CoreMenu, NullTextsMeanNone) {
  Fixture f;
  // The texts end up as string members, and a std::string must not be built from a null pointer,
  // so null has to be turned into an empty text first.
  auto* item = new TMenuItem("~A~bout", cmAbout, kbNoKey, hcNoContext, nullptr);
  EXPECT_TRUE(item->param.empty());
  delete item;
  auto* s = new TStatusItem(nullptr, kbF10, cmMenu);
  EXPECT_TRUE(s->text.empty());
  delete s;
  auto* w = new TWindow(TRect(0, 0, 20, 6), nullptr, wnNoNumber);
  EXPECT_TRUE(w->title.empty());
  TObject::destroy(w);
  auto* d = new TDialog(TRect(0, 0, 20, 6), "Title");
  EXPECT_EQ(d->title, "Title");
  TObject::destroy(d);
}

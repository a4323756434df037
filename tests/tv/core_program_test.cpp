/*
 * Runs a text-mode application against a headless screen and checks which cells, bounds and focus
 * result. A typical test builds a Fixture, inserts views into the desktop, queues keys, mouse
 * events and callbacks, and then calls run(), which works through the queue in order. Callbacks
 * copy state into locals while the loop is alive, and the expectations compare the copies
 * afterwards. After the script the backend answers with Esc and cmQuit, so run() returns without a
 * queued quit key. Desktop, status line and application are static members of TProgram, so the
 * tests hold one application at a time.
 */
#include <gtest/gtest.h>

#include "core_fixture.h"

using namespace coretest;

namespace {

// A view that refuses to be valid.
class Refusing : public TView {
 public:
  explicit Refusing(bool* destroyed) : TView(TRect(0, 0, 1, 1)), destroyed_(destroyed) {}
  ~Refusing() override { *destroyed_ = true; }
  bool valid(ushort) override { return false; }

 private:
  bool* destroyed_;
};

class Tracked : public TView {
 public:
  explicit Tracked(bool* destroyed) : TView(TRect(0, 0, 1, 1)), destroyed_(destroyed) {}
  ~Tracked() override { *destroyed_ = true; }

 private:
  bool* destroyed_;
};

class CountingApp : public App {
 public:
  // TProgInit is a virtual base, so the most derived class has to name the three factories itself;
  // any choice made by App's constructor is ignored here.
  CountingApp() : TProgInit(&makeStatusLine, &makeMenuBar, &TProgram::initDeskTop) {}
  void outOfMemory() override { ++outOfMemoryCalls; }
  int outOfMemoryCalls = 0;
};

}  // namespace

TEST(CoreProgram, StatusLineFollowsTheHelpContextOfTheFocusedView) {
  Fixture f;
  std::string desk, menu, dialog;
  f.screen.pushCallback([&] { desk = f.screen.text(0, 24, 30); });
  f.screen.pushKey(kbAltS);
  f.screen.pushCallback([&] { menu = f.screen.text(0, 24, 30); });
  f.app->run();

  auto* d = new TDialog(TRect(0, 0, 20, 6), "D");
  d->helpCtx = 1024;
  f.screen.pushCallback([&] { dialog = f.screen.text(0, 24, 30); });
  f.screen.pushKey(kbEsc);
  TProgram::deskTop->execView(d);
  TObject::destroy(d);

  EXPECT_EQ(desk, " F10 Menu                     ");
  EXPECT_EQ(menu, "    │ Analyze drives          ");
  EXPECT_EQ(dialog, "    │ Choose a disk drive     ");
}

TEST(CoreProgram, HintIsCutAtTheLineEnd) {
  Fixture f(24, 10);
  std::string line;
  f.screen.pushKey(kbAltS);
  f.screen.pushCallback([&] { line = f.screen.rowText(9); });
  f.app->run();
  EXPECT_EQ(line, "    │ Analyze drives    ");
}

TEST(CoreProgram, AltNumberSelectsTheWindowAndFramesShowWhichIsActive) {
  Fixture f;
  auto* w1 = new TWindow(TRect(0, 0, 30, 8), "One", 1);
  auto* w2 = new TWindow(TRect(10, 4, 40, 12), "Two", 2);
  TProgram::deskTop->insert(w1);
  TProgram::deskTop->insert(w2);
  TView* before = TProgram::deskTop->current;
  std::string w1Top, w2Top;
  TView* after = nullptr;
  f.screen.pushKey(kbAlt1);
  f.screen.pushCallback([&] {
    after = TProgram::deskTop->current;
    // The desktop starts at screen row 1, so the top of w1 is row 1 and the top of w2, at desktop
    // row 4, is row 5.
    w1Top = f.screen.text(0, 1, 30);
    w2Top = f.screen.text(10, 5, 30);
  });
  f.screen.pushKey(kbAlt3);  // no such window: nothing happens
  f.app->run();
  EXPECT_EQ(before, w2);
  EXPECT_EQ(after, w1);
  EXPECT_EQ(w1Top, "╔═[■]═══════ One ══════1═[↑]═╗");
  // The passive window: single lines, no icons, behind the active one and its shadow.
  EXPECT_EQ(w2Top, std::string(19, ' ') + "║───2─────┐");
  // w1 covers columns 0 to 29 and its shadow falls on columns 30 and 31. Cell 30 keeps the frame
  // character of w2 but takes the shadow's attribute; cell 32 is the first past the shadow and
  // shows the passive frame's own colour.
  EXPECT_EQ(f.screen.cell(0, 1).attr, 0x1F);
  EXPECT_EQ(f.screen.cell(30, 5).attr, 0x08);
  EXPECT_EQ(f.screen.cell(32, 5).attr, 0x17);
}

TEST(CoreProgram, ValidViewRefusesInvalidViewsAndAnExhaustedPool) {
  installHeadlessBackend();
  auto app = std::make_unique<CountingApp>();
  bool destroyed = false;
  // validView takes over the view it is given: on refusal it deletes it and returns null, so the
  // test keeps no pointer. A view that merely calls itself invalid is not reported as a lack of
  // memory.
  EXPECT_EQ(app->validView(new Refusing(&destroyed)), nullptr);
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(app->outOfMemoryCalls, 0);

  destroyed = false;
  TVMemMgr::setExhaustedForTesting(true);
  EXPECT_EQ(app->validView(new Tracked(&destroyed)), nullptr);
  // The switch is static and would outlast this test, so it is turned off again before the next
  // checks.
  TVMemMgr::setExhaustedForTesting(false);
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(app->outOfMemoryCalls, 1);

  destroyed = false;
  auto* ok = new Tracked(&destroyed);
  // An accepted view comes back as the same pointer and still belongs to the caller, hence the
  // delete below. Null passes through as null.
  EXPECT_EQ(app->validView(ok), ok);
  EXPECT_EQ(app->validView(nullptr), nullptr);
  delete ok;
  app->shutDown();
}

TEST(CoreProgram, ResizeMovesTheLinesAndKeepsWindowsInProportion) {
  Fixture f;
  auto* w = new TWindow(TRect(0, 0, 40, 10), "W", 1);
  TProgram::deskTop->insert(w);
  TRect wb;
  std::string status, bar;
  f.screen.pushCallback([&] { f.screen.resize(120, 40); });
  f.screen.pushCallback([&] {
    wb = w->getBounds();
    status = f.screen.text(0, 39, 10);
    bar = f.screen.text(0, 0, 8);
  });
  f.app->run();
  EXPECT_EQ(TProgram::statusLine->getBounds(), TRect(0, 39, 120, 40));
  EXPECT_EQ(TProgram::deskTop->getBounds(), TRect(0, 1, 120, 39));
  // The desktop goes from 80 x 23 to 120 x 38. Adding 11, half of the old 23 rows, rounds to the
  // nearest row: 380 / 23 alone would give 16, while 391 / 23 gives 17.
  EXPECT_EQ(wb, TRect(0, 0, 60, 17));  // (10 * 38 + 11) / 23
  EXPECT_EQ(status, " F10 Menu ");
  EXPECT_EQ(bar, "  Start ");
}

TEST(CoreProgram, WindowsGrowWithTheDesktopAndDialogsStayCentred) {
  Fixture f;
  auto* full = new TWindow(TRect(0, 0, 80, 23), "Full", 1);
  auto* corner = new TWindow(TRect(40, 13, 80, 23), "Corner", 2);
  // The dialogs keep their size and their distance from the centre: at 120 x 38 this one gets (120
  // - 50) / 2 = 35 and (38 - 16) / 2 + 1 = 12.
  auto* dialog = new TDialog(TRect(15, 4, 65, 20), "Dialog");  // one row below the centre
  auto* centred = new TDialog(TRect(0, 0, 30, 9), "Centred");
  centred->options |= ofCentered;
  for (TView* v : std::initializer_list<TView*>{full, corner, dialog, centred}) TProgram::deskTop->insert(v);

  // The steps build on one another. The corner window scales from its latest bounds: its top goes
  // 13, 21, 32, where (21 * 58 + 19) / 38 gives 32; scaled straight from 13 it would be 33.
  // Reordering the steps changes the expected values.
  struct Step {
    int width, height;
    TRect full, corner, dialog, centred;
  } steps[] = {
      {120, 40, {0, 0, 120, 38}, {60, 21, 120, 38}, {35, 12, 85, 28}, {45, 14, 75, 23}},
      {200, 60, {0, 0, 200, 58}, {100, 32, 200, 58}, {75, 22, 125, 38}, {85, 24, 115, 33}},
      // Too small for the dialogs and for the corner window's least height: all are kept inside.
      {40, 12, {0, 0, 40, 10}, {20, 4, 40, 10}, {0, 0, 50, 16}, {5, 0, 35, 9}},
      // The corner window grew to its least height above; the dialogs come back to their places.
      {80, 25, {0, 0, 80, 23}, {40, 9, 80, 23}, {15, 4, 65, 20}, {25, 7, 55, 16}},
  };
  std::vector<std::vector<TRect>> seen;
  for (const Step& s : steps) {
    // s is captured by value, because the callback runs inside run(), long after this loop
    // variable is gone.
    f.screen.pushCallback([&f, s] { f.screen.resize(s.width, s.height); });
    f.screen.pushCallback([&] {
      seen.push_back({full->getBounds(), corner->getBounds(), dialog->getBounds(), centred->getBounds()});
    });
  }
  f.app->run();
  ASSERT_EQ(seen.size(), std::size(steps));
  for (std::size_t i = 0; i < seen.size(); ++i) {
    const Step& s = steps[i];
    SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
    EXPECT_EQ(seen[i][0], s.full);
    EXPECT_EQ(seen[i][1], s.corner);
    EXPECT_EQ(seen[i][2], s.dialog);
    EXPECT_EQ(seen[i][3], s.centred);
  }
}

TEST(CoreProgram, AfterATinyScreenTheDesktopAndAFullWindowTakeTheirPlacesAgain) {
  Fixture f;
  // A window that fills the desktop has to fill it again, even after 1 x 1, a size that leaves no
  // row between the menu bar and the status line.
  auto* w = new TWindow(TRect(0, 0, 80, 23), "W", 1);
  TProgram::deskTop->insert(w);
  std::vector<TRect> seen;
  for (auto [x, y] : {std::pair{1, 1}, {10, 3}, {120, 40}})
    f.screen.pushCallback([&f, x = x, y = y] { f.screen.resize(x, y); });
  f.screen.pushCallback([&] {
    seen = {TProgram::deskTop->getBounds(), TProgram::statusLine->getBounds(), w->getBounds()};
  });
  f.app->run();
  EXPECT_EQ(seen, (std::vector<TRect>{{0, 1, 120, 39}, {0, 39, 120, 40}, {0, 0, 120, 38}}));
}

TEST(CoreProgram, TinyScreensNeverBreakTheLoop) {
  for (auto [w, h] : {std::pair{1, 1}, {3, 2}, {10, 3}, {80, 2}}) {
    Fixture f(w, h);
    auto* win = new TWindow(TRect(0, 0, 30, 10), "W", 1);
    TProgram::deskTop->insert(win);
    f.screen.pushKey(kbAltX);
    f.screen.pushKey(kbF10);
    f.screen.pushCallback([&] { f.screen.resize(2, 1); });
    f.screen.pushKey(kbAltS);
    f.app->run();
    // Nothing is compared: getting here means that run() returned for this size.
    SUCCEED() << w << "x" << h;
  }
}

TEST(CoreProgram, ZoomAndCloseFromTheFrameIcons) {
  Fixture f;
  auto* w = new TWindow(TRect(5, 2, 35, 12), "W", 1);
  TProgram::deskTop->insert(w);
  TRect zoomed;
  bool closed = false;
  f.screen.pushMouse({5 + 30 - 4, 3});  // zoom icon, top line of the window (screen row 3)
  f.screen.pushCallback([&] { zoomed = w->getBounds(); });
  f.screen.pushMouse({3, 1});  // close icon of the zoomed window
  // Only the desktop is asked here, since closing the window may leave w dangling; its zoomed
  // bounds were copied earlier.
  f.screen.pushCallback([&] { closed = TProgram::deskTop->current == nullptr; });
  f.app->run();
  EXPECT_EQ(zoomed, TRect(0, 0, 80, 23));
  EXPECT_TRUE(closed);
}

TEST(CoreProgram, TextCellsTakeUtf8AndShowPcCharactersAndControls) {
  struct Case {
    std::string in;
    std::u32string cells;
  } cases[] = {
      {"abc", U"abc"},
      {"\xC3\xA9t\xC3\xA9", U"été"},  // UTF-8
      {"\xB1\xB2", U"▒▓"},            // bytes that are not UTF-8: PC characters
      {"a\x01\x1E\x7F", U"a☺▲⌂"},     // control bytes: their PC glyphs
      {"\xC2\x85", U"à"},             // a C1 control is never sent raw
      {"\xE2\x82", U"Γé"},            // a cut sequence: each byte on its own
      {"\xF0\x9F\x98\x80x", {U'\U0001F600', cellContinuation, U'x'}},  // a wide character: two cells
      {"\xE6\x97\xA5", {U'\u65E5', cellContinuation}},
  };
  for (const Case& c : cases) {
    TDrawBuffer b;
    const int n = b.moveStr(0, c.in, 0x07);
    ASSERT_EQ(n, static_cast<int>(c.cells.size())) << c.in;
    for (int i = 0; i < n; ++i) EXPECT_EQ(b[i].ch, c.cells[i]) << c.in << " " << i;
  }
  TDrawBuffer b;
  // The high byte of 0x7470 colours the text between tildes and the low byte the rest. The tildes
  // take no cell, so F10 is in cells 0 to 2, cell 3 is the blank and the length is 8.
  b.moveCStr(0, "~F10~ Menu", 0x7470);
  EXPECT_EQ(b[0].attr, 0x70 == 0 ? 0 : 0x74);
  EXPECT_EQ(b[3].attr, 0x70);
  EXPECT_EQ(cstrlen("~F10~ Menu"), 8);
  EXPECT_EQ(cp437ToUnicode(0xB3), U'│');
  EXPECT_EQ(cp437ToUnicode(0), U' ');
  EXPECT_EQ(unicodeToCp437(U'▒'), 0xB1);
}

// Outside text: every glyph takes whole cells, escapes stand out, and no edge splits a wide character.
TEST(CoreProgram, OutsideTextIsEscapedAndCutByCells) {
  const auto shown = [](const TDrawBuffer& b, int n) {
    std::u32string out;
    for (int i = 0; i < n; ++i) out += b[i].ch == cellContinuation ? U'+' : b[i].ch;
    return out;
  };
  struct Case {
    std::string in;
    // width is the number of cells to fill and begin the number skipped on the left. Skipping one
    // cell cuts the first character, cells 0 and 1, so its remaining half becomes a blank before
    // the next character.
    int width, begin;
    std::u32string cells;  // '+' for the right half of a wide character
  } cases[] = {
      {"\xE6\x97\xA5\xE6\x9C\xAC.txt", 20, 0, U"\u65E5+\u672C+.txt"},
      {"\xE6\x97\xA5\xE6\x9C\xAC.txt", 3, 0, U"\u65E5+ "},   // the right edge cuts the second
      {"\xE6\x97\xA5\xE6\x9C\xAC.txt", 4, 1, U" \u672C+."},  // sideways by one: half is blank
      {"new\xE9.txt", 20, 0, U"new%E9.txt"},
      {"a\x01\x1B[2J", 20, 0, U"a%01%1B[2J"},
      {"e\xCC\x81", 20, 0, U"\u00E9"},
  };
  for (const Case& c : cases) {
    TDrawBuffer b;
    b.moveChar(0, ' ', 0x1F, 30);
    const int n = b.moveText(0, c.in, 0x1F, c.width, c.begin);
    EXPECT_EQ(n, static_cast<int>(c.cells.size())) << c.in;
    EXPECT_EQ(shown(b, n), c.cells) << c.in;
  }
  TDrawBuffer b;
  b.moveText(0, "new\xE9", 0x1F);
  EXPECT_EQ(b[0].attr, 0x1F);
  EXPECT_EQ(b[3].attr, escapeAttr(0x1F));
  EXPECT_NE(escapeAttr(0x1F) & 0x0F, 0x0F);
  EXPECT_EQ(b[5].attr, escapeAttr(0x1F));
  // The program's own glyphs stay as they were.
  b.moveStr(0, "\x1E\xB1", 0x07);
  EXPECT_EQ(b[0].ch, U'\u25B2');
  EXPECT_EQ(b[1].ch, U'\u2592');
}

// A view in front that covers half of a wide character leaves a blank, never half a glyph.
TEST(CoreProgram, TheScreenNeverKeepsHalfAWideCharacter) {
  THeadlessBackend screen(10, 1);
  TDrawBuffer b;
  b.moveText(0, "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 0x07);
  // Three wide characters fill cells 0 to 5. Writing cell 3 then blanks cell 2, and writing cell 4
  // blanks cell 5, so that five blanks end the row.
  screen.writeCells(0, 0, b.cells(), 6);
  EXPECT_EQ(screen.rowText(0), "\u65E5\u672C\u8A9E    ");
  const TCell frame[] = {{U'\u2502', 0x07}};
  screen.writeCells(3, 0, frame, 1);  // over the right half of the second
  screen.writeCells(4, 0, frame, 1);  // over the left half of the third
  EXPECT_EQ(screen.rowText(0), "\u65E5 \u2502\u2502     ");
}

TEST(CoreProgramDeathTest, HeadlessScriptAbortsALoopThatNeverEnds) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        installHeadlessBackend();
        TApplication app;
        TEvent e;
        for (;;) app.getEvent(e);  // ignores the Esc and cmQuit answers
      },
      "did not end");
}

namespace {

class DotBackground : public TBackground {
 public:
  using TBackground::TBackground;
};

TBackground* dots(TRect r) {
  return new DotBackground(r, '.');
}

class DotDeskTop : public TDeskTop {
 public:
  explicit DotDeskTop(TRect r) : TDeskInit(&dots), TDeskTop(r) {}
};

// Receives the whole screen by value and gives up its first and last row to the menu bar and the
// status line: of 10 rows, 1 to 8 remain.
TDeskTop* makeDotDeskTop(TRect r) {
  r.a.y++;
  r.b.y--;
  return new DotDeskTop(r);
}

}  // namespace

TEST(CoreProgram, FactoriesNamedByTheApplicationAndByTheDesktop) {
  THeadlessBackend& screen = installHeadlessBackend(40, 10);
  {
    TApplication app(&makeStatusLine, &makeMenuBar, &makeDotDeskTop);
    EXPECT_NE(dynamic_cast<DotDeskTop*>(TProgram::deskTop), nullptr);
    EXPECT_NE(dynamic_cast<DotBackground*>(TProgram::deskTop->background), nullptr);
    EXPECT_NE(dynamic_cast<HintStatusLine*>(TProgram::statusLine), nullptr);
    EXPECT_EQ(screen.text(0, 1, 4), "....");
    EXPECT_EQ(screen.text(0, 0, 8), "  Start ");
    app.shutDown();
    EXPECT_EQ(TProgram::deskTop, nullptr);
  }
  EXPECT_EQ(TProgram::application, nullptr);
  {
    // The standard parts: an empty bar, the desktop pattern and "Alt-X Exit".
    TApplication app;
    EXPECT_EQ(screen.text(0, 1, 3), "░░░");
    EXPECT_EQ(screen.text(0, 9, 12), " Alt-X Exit ");
    app.shutDown();
  }
}

TEST(CoreProgram, SuspendAndResumeHandTheScreenBackAndRedraw) {
  Fixture f;
  f.app->suspend();
  // Scribbles on the screen behind the application's back. Its own picture has not changed, so
  // only a full redraw on resume brings the pattern back.
  f.screen.writeCells(0, 1, std::vector<TCell>(3, TCell{U'x', 7}).data(), 3);
  f.app->resume();
  EXPECT_EQ(f.screen.suspends(), 1);
  EXPECT_EQ(f.screen.resumes(), 1);
  EXPECT_EQ(f.screen.text(0, 1, 3), "░░░");
}

TEST(CoreProgram, DraggingTheTitleMovesAndTheCornerResizesWithinLimits) {
  auto drag = [](THeadlessBackend& s, TPoint from, TPoint to) {
    TEvent e{};
    e.what = evMouseDown;
    e.mouse.where = from;
    e.mouse.buttons = mbLeftButton;
    s.pushEvent(e);
    e.what = evMouseMove;
    e.mouse.where = to;
    s.pushEvent(e);
    e.what = evMouseUp;
    e.mouse.buttons = 0;
    s.pushEvent(e);
  };
  Fixture f;
  auto* w = new TWindow(TRect(5, 2, 35, 12), "W", 1);
  TProgram::deskTop->insert(w);
  TRect moved, grown, shrunk;
  drag(f.screen, {15, 3}, {25, 7});  // title line (screen row 3) by (10, 4)
  f.screen.pushCallback([&] { moved = w->getBounds(); });
  drag(f.screen, {44, 16}, {54, 19});  // bottom right corner (screen row 16) by (10, 3)
  f.screen.pushCallback([&] { grown = w->getBounds(); });
  // The last drag would give a negative size; the window keeps its origin and stops at 16 x 6.
  drag(f.screen, {54, 19}, {0, 0});  // far too small: the window keeps its minimum size
  f.screen.pushCallback([&] { shrunk = w->getBounds(); });
  f.app->run();
  EXPECT_EQ(moved, TRect(15, 6, 45, 16));
  EXPECT_EQ(grown, TRect(15, 6, 55, 19));
  EXPECT_EQ(shrunk, TRect(15, 6, 31, 12));
}

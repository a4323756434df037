#include "graphs/graph_window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "graph_fixture.h"
#include "support/recording_notices.h"
#include "support/temp_dir.h"
#include "tv/tv.h"

namespace mura {
namespace {

constexpr std::int64_t day = 86400;
constexpr std::int64_t start = 1700000000;

// The window fills the desktop (screen rows 1 to 23 of 80 by 25); the grid is its area (1,1)-(79,16),
// screen columns 1 to 78 and rows 2 to 16; the texts stand in screen rows 18 to 20.
class GraphWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    auto backend = std::make_unique<THeadlessBackend>(80, 25);
    screen = backend.get();
    TBackend::install(std::move(backend));
    app = new TApplication();
  }
  void TearDown() override { TObject::destroy(app); }

  // Opens the graph window on the log as the graph command does, looks at it, and closes it.
  void show(const std::string& log, int series, const std::function<void(TGraphWindow&)>& f) {
    TRect r = app->getExtent();
    r.grow(0, -1);
    r.move(0, -1);
    auto* w = new TGraphWindow(r, "Bytes Free", log, series);
    ASSERT_NE(app->validView(w), nullptr);
    screen->pushCallback([&] { f(*w); });
    screen->pushKey(kbEsc);
    TProgram::deskTop->execView(w);
    TObject::destroy(w);
  }
  std::string gridRow(int y) const { return screen->text(1, 2 + y, 78); }
  TCell gridCell(int x, int y) const { return screen->cell(1 + x, 2 + y); }

  testing::TempDir folder;
  testing::CurrentDirectoryScope inFolder{folder.path()};
  testing::RecordingNotices notices;
  THeadlessBackend* screen = nullptr;
  TApplication* app = nullptr;
};

TEST_F(GraphWindowTest, DrawsTheGridTheMarkersAndTheTexts) {
  // Free space falls from 5000 to 1000 over three days; the lowest point is the newest.
  const std::string log = testing::writeLog(
      folder, {{start, 5000, 10, 300}, {start + day, 3000, 12, 250}, {start + 2 * day, 1000, 11, 200}});
  show(log, 0, [&](TGraphWindow& w) {
    TGraphView* g = w.graph();
    EXPECT_EQ(g->size, (TPoint{78, 15}));
    EXPECT_EQ(g->helpCtx, hcGraphWindow);
    EXPECT_EQ(w.helpCtx, hcGraphWindow);
    EXPECT_EQ(w.flags, wfClose);
    EXPECT_FALSE(w.getState(sfShadow));
    // 5000 in row 0 column 0 (the down-triangle), 3000 in row 5 at column 39, 1000 in row 11 at the
    // last column (the up-triangle).
    EXPECT_EQ(gridCell(0, 0).ch, U'\u25BC');
    EXPECT_EQ(g->highPoint(), (TPoint{0, 0}));
    EXPECT_EQ(g->lowPoint(), (TPoint{77, 11}));
    EXPECT_EQ(gridCell(77, 11).ch, U'\u25B2');
    EXPECT_EQ(gridCell(39, 5).ch, U'*');
    EXPECT_EQ(gridCell(77, 11).attr, g->mapColor(4));
    EXPECT_EQ(gridCell(39, 5).attr, g->mapColor(3));
    EXPECT_EQ(gridCell(10, 10).attr, g->mapColor(3));
    EXPECT_EQ(screen->text(1, 18, 24), "          YY/MM/DD  TIME");
    EXPECT_EQ(screen->text(1, 19, 24), " FROM:    23/11/14 22:13");
    EXPECT_EQ(screen->text(1, 20, 24), " TO:      23/11/16 22:13");
    EXPECT_EQ(screen->text(39, 18, 21), "MAX:             5000");
    EXPECT_EQ(screen->text(39, 19, 21), "MIN:             1000");
    EXPECT_EQ(screen->text(39, 20, 21), "RANGE:           4000");
    EXPECT_EQ(folder.workFiles(), std::vector<std::string>{});
  });
  EXPECT_EQ(notices.busyTexts, std::vector<std::string>{"Counting"});
  EXPECT_TRUE(notices.messages.empty());
}

TEST_F(GraphWindowTest, ZoomKeySwitchesTheScaleAndTheTextsSayWhich) {
  const std::string log = testing::writeLog(
      folder, {{start, 5000, 10, 300}, {start + day, 3000, 12, 250}, {start + 2 * day, 4000, 11, 200}});
  std::string zoomed, back;
  int lowRowZoomed = -1;
  TRect r = app->getExtent();
  r.grow(0, -1);
  r.move(0, -1);
  auto* w = new TGraphWindow(r, "Bytes Free", log, 0);
  ASSERT_NE(app->validView(w), nullptr);
  screen->pushKey('z');
  screen->pushCallback([&] {
    zoomed = screen->text(39, 18, 21) + "|" + screen->text(39, 19, 21);
    lowRowZoomed = w->graph()->lowPoint().y;
  });
  screen->pushKey('Z');
  screen->pushCallback([&] { back = screen->text(39, 18, 21) + "|" + screen->text(39, 19, 21); });
  screen->pushKey(kbEsc);
  TProgram::deskTop->execView(w);
  TObject::destroy(w);
  // The lowest value takes the bottom row once zoomed; MAX and MIN come back with the key.
  EXPECT_EQ(zoomed, "TOP:             5000|BOTTOM:          3000");
  EXPECT_EQ(lowRowZoomed, 14);
  EXPECT_EQ(back, "MAX:             5000|MIN:             3000");
}

TEST_F(GraphWindowTest, ConstantSeriesShowsOnlyTheDownTriangleAtTheFirstPoint) {
  const std::string log =
      testing::writeLog(folder, {{start, 7, 4, 9}, {start + day, 7, 4, 9}, {start + 2 * day, 7, 4, 9}});
  show(log, 2, [&](TGraphWindow&) {
    EXPECT_EQ(gridCell(0, 0).ch, U'\u25BC');
    for (int y = 0; y < 15; ++y) EXPECT_EQ(gridRow(y).find("\u25B2"), std::string::npos) << y;
    EXPECT_EQ(gridCell(77, 0).ch, U'*');
  });
}

TEST_F(GraphWindowTest, BlankGraphShowsTheUpTriangleInItsTopLeftCell) {
  const std::string log = testing::writeLog(folder, {{start, 7, 4, 9}});
  show(log, 1, [&](TGraphWindow&) {
    EXPECT_EQ(gridCell(0, 0).ch, U'\u25B2');
    for (int y = 0; y < 15; ++y) {
      EXPECT_EQ(gridRow(y).find("\u25BC"), std::string::npos) << y;
      EXPECT_EQ(gridRow(y).find('*'), std::string::npos) << y;
    }
    EXPECT_EQ(folder.workFiles(), std::vector<std::string>{});
  });
  ASSERT_EQ(notices.messages.size(), 1u);
  EXPECT_EQ(notices.messages[0].text, "\x03Insufficient data");
}

TEST_F(GraphWindowTest, ANewTerminalSizePlotsTheSeriesAgainWithItsTexts) {
  // Opened at 200 by 60, then made smaller: the newest (lowest) point stays in the last column and
  // the texts stay under the grid, from the series read once.
  const std::string log = testing::writeLog(
      folder, {{start, 5000, 10, 300}, {start + day, 3000, 12, 250}, {start + 2 * day, 1000, 11, 200}});
  screen->resize(200, 60);
  app->setScreenSize(200, 60);
  const std::pair<int, int> sizes[] = {{132, 43}, {80, 25}, {12, 4}, {200, 60}};
  for (auto [w, h] : sizes) {
    screen->pushCallback([this, w = w, h = h] { screen->resize(w, h); });
    if (w < 80) continue;  // squeezed to nothing on the way
    screen->pushCallback([&, w = w, h = h] {
      SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
      TGraphView* g = dynamic_cast<TGraphWindow*>(TView::TheTopView)->graph();
      const int height = h - 10;
      EXPECT_EQ(g->size, (TPoint{w - 2, height}));
      EXPECT_EQ(g->lowPoint(), (TPoint{w - 3, height - height / 5 - 1}));
      EXPECT_EQ(screen->cell(w - 2, 2 + height - height / 5 - 1).ch, U'\u25B2');
      EXPECT_EQ(g->highPoint(), (TPoint{0, 0}));
      EXPECT_EQ(screen->text(1, h - 6, 24), " FROM:    23/11/14 22:13");
      EXPECT_EQ(screen->text(1, h - 5, 24), " TO:      23/11/16 22:13");
      EXPECT_EQ(screen->text((w - 2) / 2, h - 6, 21), "MIN:             1000");
    });
  }
  TRect r = app->getExtent();
  r.grow(0, -1);
  r.move(0, -1);
  auto* win = new TGraphWindow(r, "Bytes Free", log, 0);
  ASSERT_NE(app->validView(win), nullptr);
  std::remove(log.c_str());  // a second read of the log would find nothing
  screen->pushKey(kbEsc);
  TProgram::deskTop->execView(win);
  TObject::destroy(win);
  EXPECT_TRUE(notices.messages.empty());
}

TEST_F(GraphWindowTest, TinyScreenNeverBreaksTheWindow) {
  const std::string log = testing::writeLog(folder, {{start, 1, 1, 1}, {start + day, 2, 2, 2}});
  for (auto [w, h] : {std::pair{20, 6}, {10, 3}, {2, 2}}) {
    auto* win = new TGraphWindow(TRect(0, 0, w, h), "Total Files", log, 1);
    EXPECT_GE(win->graph()->size.x, 0);
    EXPECT_GE(win->graph()->size.y, 0);
    win->drawView();
    TObject::destroy(win);
  }
}

}  // namespace
}  // namespace mura

// The desktop picture, the busy box and the progress window as the user sees them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analysis/analysis_run.h"
#include "app/app_commands.h"
#include "app/busy_box.h"
#include "app/picture_desktop.h"
#include "app/progress_window.h"
#include "app_screen.h"
#include "store/drives.h"
#include "store/notices.h"
#include "tv/platform/keys.h"

namespace mura::testing {
namespace {

constexpr char32_t medium = U'\u2592';  // 177
constexpr char32_t dark = U'\u2593';    // 178

// The progress windows' clock, in milliseconds, set by the test; stepping makes every reading a
// whole redraw interval later than the one before, so that every advance is drawn.
std::int64_t fakeNow = 0;
bool stepping = false;
std::int64_t fakeClock() {
  if (stepping) fakeNow += TProgressWindow::redrawInterval;
  return fakeNow;
}
struct FakeProgressClock {
  explicit FakeProgressClock(bool step) {
    fakeNow = 0;
    stepping = step;
    TProgressWindow::setClock(&fakeClock);
  }
  ~FakeProgressClock() { TProgressWindow::setClock(nullptr); }
};

TEST(Picture, FigureLiesInsideItsBounds) {
  int figure = 0;
  for (int y = 0; y < pictureRows; ++y)
    for (int x = 0; x < pictureColumns; ++x) {
      const char c = pictureCell(y, x);
      ASSERT_TRUE(c == pictureField || c == pictureFigure) << y << "," << x;
      if (c == pictureFigure) {
        ++figure;
        EXPECT_TRUE(y >= 3 && y <= 19 && x >= 3 && x <= 76) << y << "," << x;
      }
    }
  EXPECT_EQ(figure, 246);
  EXPECT_EQ(pictureCell(23, 0), pictureField);
  EXPECT_EQ(pictureCell(0, 80), pictureField);
}

using ShellIndicators = AppScreen;

TEST_F(ShellIndicators, DesktopShowsThePicture) {
  int mismatches = 0, darkCells = 0;
  later([&] {
    for (int y = 0; y < 23; ++y)
      for (int x = 0; x < 80; ++x) {
        const char32_t ch = screen->cell(x, y + 1).ch;
        const char32_t want = pictureCell(y, x) == pictureFigure ? dark : medium;
        if (ch != want) ++mismatches;
        if (ch == dark) ++darkCells;
      }
  });
  run();
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(darkCells, 246);
}

TEST_F(ShellIndicators, LargerScreenFillsBeyondThePictureWithTheField) {
  int others = 0;
  later([&] { screen->resize(100, 30); });
  later([&] {
    for (int y = 1; y < 29; ++y)
      for (int x = 0; x < 100; ++x)
        if ((y > 23 || x >= 80) && screen->cell(x, y).ch != medium) ++others;
  });
  run();
  EXPECT_EQ(others, 0);
}

// A tiny terminal: the desktop, the indicators and a box still draw, clipped, without harm.
TEST_F(ShellIndicators, TinyScreenDoesNotBreakTheDesktopOrTheIndicators) {
  int rounds = 0;
  for (TPoint size : {TPoint{10, 3}, TPoint{1, 1}, TPoint{20, 2}}) {
    later([&, size] { screen->resize(size.x, size.y); });
    later([&] {
      app->redrawScreen();
      notices().busyBegin("Loading", true);
      notices().progressBegin("Scanning log");
      notices().progressAdvance();
      notices().progressEnd();
      notices().busyEnd();
      ++rounds;
    });
  }
  later([&] { command(cmAbout); });
  screen->pushKey(kbEsc);
  run();
  EXPECT_EQ(rounds, 3);
}

TEST_F(ShellIndicators, BusyBoxInTheTopRightCorner) {
  TRect bounds;
  std::string top, middle;
  later([&] {
    notices().busyBegin("Loading", true);
    top = screen->text(64, 1, 16);
    middle = screen->text(64, 2, 16);
    notices().busyEnd();
  });
  run();
  EXPECT_NE(top.find("Busy"), std::string::npos) << top;
  EXPECT_NE(middle.find("Loading"), std::string::npos) << middle;
}

TEST_F(ShellIndicators, BusyBoxTextIsCutAndTheBoxDoesNotGrow) {
  TDialog* box = makeBusyBox("a text of thirty characters..");
  TRect bounds = box->getBounds();
  auto* label = static_cast<TView*>(box->first());
  while (label != nullptr && label == static_cast<TView*>(box->frame)) label = label->nextView();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(bounds.b.x - bounds.a.x, 16);
  EXPECT_EQ(bounds.b.y - bounds.a.y, 3);
  EXPECT_EQ(bounds.b.x, TProgram::deskTop->getExtent().b.x);
  EXPECT_EQ(label->size.x, 25);
  EXPECT_TRUE(box->options & ofCentered);
  EXPECT_EQ(box->flags, 0);
  TObject::destroy(box);
}

TEST_F(ShellIndicators, CentredBusyBoxSitsInTheMiddle) {
  std::string middle;
  later([&] {
    notices().busyBegin("Counting", false);
    // A 16 by 3 box centred on the 80 by 23 desktop: columns 32 to 47, desktop rows 10 to 12.
    middle = screen->text(32, 12, 16);
    notices().busyEnd();
  });
  run();
  EXPECT_NE(middle.find("Counting"), std::string::npos) << middle;
}

// Width and count column for the titles the system uses, and the counts as they advance.
TEST_F(ShellIndicators, ProgressWindowGeometryAndCount) {
  const struct {
    const char* title;
    int width;
    int countColumn;
  } cases[] = {{"Scanning log", 23, 9}, {"C:\\ Paths", 20, 7}};
  for (const auto& c : cases) {
    auto* window = new TProgressWindow(c.title);
    EXPECT_EQ(window->size.x, c.width) << c.title;
    EXPECT_EQ(window->size.y, 3) << c.title;
    EXPECT_EQ(window->flags, 0);
    EXPECT_TRUE(window->options & ofCentered);
    TObject::destroy(window);
  }
  FakeProgressClock clock(true);
  std::string shown[3];
  later([&] {
    notices().progressBegin("Scanning log");
    // Centred on the desktop: (80 - 23) / 2 = 28, desktop row (23 - 3) / 2 = 10.
    for (int i = 0; i < 3; ++i) {
      notices().progressAdvance();
      shown[i] = screen->text(28 + 9, 11 + 1, 6);
    }
    notices().progressEnd();
  });
  run();
  EXPECT_EQ(shown[0].substr(0, 2), "1 ");
  EXPECT_EQ(shown[1].substr(0, 2), "2 ");
  EXPECT_EQ(shown[2].substr(0, 2), "3 ");
}

// An analysis of a real tree counts far more than 32767 directories; the count must not wrap.
TEST_F(ShellIndicators, ProgressCountStaysTruePastSixteenBits) {
  FakeProgressClock clock(true);
  std::string shown;
  later([&] {
    notices().progressBegin("C:\\ Paths");
    // 20 wide: column (80 - 20) / 2 = 30, count from column 7 of its row 1.
    auto* window = static_cast<TProgressWindow*>(TProgram::deskTop->current);
    ASSERT_NE(window, nullptr);
    window->counter = 32767;
    notices().progressAdvance();
    shown = screen->text(30 + 7, 12, 6);
    notices().progressEnd();
  });
  run();
  EXPECT_EQ(shown.substr(0, 6), "32768 ");
}

// Counting costs nothing beside the work: advances within one redraw interval reach the terminal
// once, and the last count is drawn when the job ends.
TEST_F(ShellIndicators, ProgressRedrawsAtMostOncePerIntervalAndShowsTheLastCount) {
  FakeProgressClock clock(false);
  int flushes = -1;
  std::string first, last, after;
  later([&] {
    const std::string before = screen->text(28, 11, 23);
    notices().progressBegin("Scanning log");
    fakeNow += TProgressWindow::redrawInterval;
    const int start = screen->flushes();
    for (int i = 0; i < 1000; ++i) notices().progressAdvance();
    flushes = screen->flushes() - start;
    first = screen->text(28 + 9, 12, 5);
    fakeNow += TProgressWindow::redrawInterval - 1;  // not yet a whole interval
    notices().progressAdvance();
    auto* window = static_cast<TProgressWindow*>(TProgram::deskTop->current);
    window->finish();
    last = screen->text(28 + 9, 12, 5);
    notices().progressEnd();
    after = screen->text(28, 11, 23) == before ? "gone" : "still shown";
  });
  run();
  EXPECT_EQ(flushes, 1);
  EXPECT_EQ(first, "1    ");  // the first advance after the interval, then none
  EXPECT_EQ(last, "1001 ");
  EXPECT_EQ(after, "gone");
}

TEST_F(ShellIndicators, ProgressEndRemovesTheWindow) {
  std::string before, after;
  later([&] {
    before = screen->text(28, 11, 23);
    notices().progressBegin("Scanning log");
    notices().progressEnd();
    after = screen->text(28, 11, 23);
  });
  run();
  EXPECT_EQ(after, before);
}

// A screen that notes, at every flush, the count that a progress window titled title shows.
class ProgressRecordingScreen : public THeadlessBackend {
 public:
  void flush() override {
    THeadlessBackend::flush();
    for (int y = 0; y < 25; ++y) {
      const std::string r = rowText(y);
      if (r.find(title) == std::string::npos) continue;
      // The count row is the next one: the first digits after the frame.
      const std::string next = rowText(y + 1);
      const auto at = next.find_first_of("0123456789");
      if (at != std::string::npos) counts.push_back(std::stoi(next.substr(at)));
    }
  }
  std::string title = "C:\\ Paths";
  std::vector<int> counts;
};

class AnalysisProgress : public AppScreen {
 protected:
  std::unique_ptr<THeadlessBackend> makeScreen() override {
    auto s = std::make_unique<ProgressRecordingScreen>();
    recording = s.get();
    return s;
  }
  void TearDown() override {
    store::setDriveMap({{'C', "/"}});
    AppScreen::TearDown();
  }
  ProgressRecordingScreen* recording = nullptr;
};

// A real analysis counts its directories in the window as it goes, and takes the window away.
TEST_F(AnalysisProgress, CountsEveryDirectoryWhileItRuns) {
  for (const char* d : {"c/a", "c/b", "c/b/x", "c/e", "c/f"}) folder.makeDir(d);
  folder.makeDir("data");
  store::setDriveMap({{'C', folder / "c"}});
  FakeProgressClock clock(true);  // every directory is drawn
  bool gone = false;
  later([&] {
    analyzeDrives("C", folder / "data");
    gone = !shows("C:\\ Paths");
  });
  run();
  ASSERT_FALSE(recording->counts.empty());
  // Shown with 0 before the first directory, then every count in turn: root, a, b, b\x, e, f.
  std::vector<int> expected{0, 1, 2, 3, 4, 5, 6};
  EXPECT_EQ(recording->counts, expected);
  EXPECT_TRUE(gone);
  EXPECT_TRUE(folder.exists("data/MURAC.LOG"));
}

}  // namespace
}  // namespace mura::testing

// The file list and its small window on the headless screen.
#include "browser/file_list_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/memory.h"
#include "support/recording_notices.h"
#include "support/temp_dir.h"
#include "tv/tv.h"

namespace {

constexpr int desktopTop = 1;

// Callbacks and keys are queued first and run in order once a box or window waits for input.
// Member order matters: cwd_ needs dir to exist, and the backend must be installed before the
// application is created in the constructor's body.
class FileListScreen : public ::testing::Test {
 protected:
  FileListScreen() : cwd_(dir.path()), screen(installHeadlessBackend(80, 25)) { app = new TApplication(); }
  ~FileListScreen() override { TObject::destroy(app); }

  bool screenShows(std::string_view text) const { return screen.rowOf(text) >= 0; }

  mura::testing::TempDir dir;
  mura::testing::CurrentDirectoryScope cwd_;
  mura::testing::RecordingNotices notices;
  THeadlessBackend& screen;
  TApplication* app = nullptr;
};

TEST_F(FileListScreen, MissingFileIsToldAndShowsEmpty) {
  bool told = false;
  // The error box opens inside the window's constructor and waits there, so the check and the
  // Enter that closes it must be queued before the window is made.
  screen.pushCallback([&] { told = screenShows("File opening error 58"); });
  screen.pushKey(kbEnter);
  auto* w = new TFileListWindow("missing.tmp", "Logged Changes");
  EXPECT_TRUE(told);
  EXPECT_EQ(w->list()->range, 0);
  bool empty = false;
  screen.pushCallback([&] { empty = screen.text(26, desktopTop + 5, 7) == "<empty>"; });
  TProgram::deskTop->execView(w);
  TObject::destroy(w);
  EXPECT_TRUE(empty);
}

TEST_F(FileListScreen, LowMemoryLeavesTheFileUnopened) {
  dir.writeFile("list.txt", "a\n");
  std::vector<std::string> boxes;
  for (const char* text : {"lowMemory", "File opening error 58"}) {
    // The text is captured by value because the callback runs after the loop variable is gone.
    // Each box is recorded only if it is showing at its turn, so the vector also proves the order.
    screen.pushCallback([&, text] {
      if (screenShows(text)) boxes.push_back(text);
    });
    screen.pushKey(kbEnter);
  }
  // Low memory is forced only while the constructor runs, so that the rest of the test and later
  // tests are not affected.
  mura::store::forceMemoryLow(true);
  auto* w = new TFileListWindow("list.txt", "T");
  mura::store::forceMemoryLow(false);
  EXPECT_EQ(boxes, (std::vector<std::string>{"lowMemory", "File opening error 58"}));
  EXPECT_EQ(w->list()->range, 0);
  TObject::destroy(w);
}

TEST_F(FileListScreen, WindowIsCentredResizableAndScrollsTheWholeLine) {
  const std::string wide = "0123456789" + std::string(180, '-') + "END";
  dir.writeFile("list.txt", "first\r\n" + wide + "\r\n");
  auto* w = new TFileListWindow("list.txt", "Logged Changes");
  TFileListViewer* list = w->list();
  // Two lines, plus the empty one that follows the final line end.
  EXPECT_EQ(list->range, 3);
  EXPECT_EQ(list->maxLineWidth(), static_cast<int>(wide.size()));
  TScrollBar* h = list->hScrollBar;
  ASSERT_NE(h, nullptr);
  // The last character can be scrolled into the list's last column.
  EXPECT_EQ(h->maxVal, static_cast<int>(wide.size()) + 1 - 30);

  TPoint min, max;
  w->sizeLimits(min, max);
  EXPECT_EQ(min.y, 7);

  screen.pushCallback([&] {
    // 32 by 14 centred on the 80 by 23 desktop: (80 - 32) / 2 = 24 and (23 - 14) / 2 = 4, rounded
    // down.
    EXPECT_EQ(w->getBounds(), TRect(24, 4, 56, 18));
    EXPECT_EQ(w->current, list);
    EXPECT_EQ(screen.text(26, desktopTop + 5, 5), "first");
    h->setValue(h->maxVal);  // the end of the longest line comes into view
  });
  // A second callback is needed so that the list is drawn at its new scroll position before the
  // screen is read.
  screen.pushCallback([&] {
    EXPECT_EQ(screen.text(25 + 29 - 4, desktopTop + 6, 5), "--END");
    w->growTo(50, 5);  // too low: held at 7 rows
    EXPECT_EQ(w->size, TPoint(50, 7));
    EXPECT_EQ(list->size.x, 48);
    // The wider list needs less scrolling: the maximum falls from 164 to 194 - 48 = 146.
    EXPECT_EQ(h->maxVal, static_cast<int>(wide.size()) + 1 - 48);
  });
  TProgram::deskTop->execView(w);
  TObject::destroy(w);
}

TEST_F(FileListScreen, ShortLinesKeepEightyColumnsOfScroll) {
  dir.writeFile("short.txt", "a\nb");
  auto* w = new TFileListWindow("short.txt", "T");
  EXPECT_EQ(w->list()->range, 2);
  // The longest line has one character, yet the range is reckoned from 80 columns, which leaves
  // 50.
  EXPECT_EQ(w->list()->hScrollBar->maxVal, 80 - 30);
  TObject::destroy(w);
}

}  // namespace

// The log detail window on the headless screen: layout, header, record moves with their reload
// rules, the skip-list colour, the one-file history and the files the window leaves behind.
#include "browser/log_detail_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "browser/browser_names.h"
#include "browser/change_list_viewer.h"
#include "log_fixture.h"
#include "reports/log_dates.h"
#include "store/memory.h"
#include "store/path_aliases.h"
#include "support/recording_notices.h"
#include "support/temp_dir.h"
#include "tv/tv.h"

namespace {

using mura::testing::changeLine;
using mura::testing::FixtureRecord;
using mura::testing::writeLog;

// The window covers the desktop, which starts below the menu bar.
constexpr int desktopTop = 1;

class LogDetailScreen : public ::testing::Test {
 protected:
  LogDetailScreen() : cwd_(dir.path()), screen(installHeadlessBackend(80, 25)) { app = new TApplication(); }
  ~LogDetailScreen() override { TObject::destroy(app); }

  // Opens the window as the Log Detail command does; null when the application refuses it.
  TLogDetailWindow* open(const std::string& logPath) {
    auto* w = new TLogDetailWindow(TProgram::deskTop->getExtent(), logPath);
    return static_cast<TLogDetailWindow*>(TProgram::application->validView(w));
  }
  void run(TLogDetailWindow* w) {
    TProgram::deskTop->execView(w);
    TObject::destroy(w);
  }
  void check(std::function<void()> fn) { screen.pushCallback(std::move(fn)); }
  // Loads so far: every record load shows the busy box, and so does every rebuilt list.
  std::size_t busyCount() const { return notices.busyTexts.size(); }
  std::string row(int windowY) const { return screen.rowText(windowY + desktopTop); }
  // n cells of the window's row y from column x.
  std::string cells(int x, int windowY, int n) const { return screen.text(x, windowY + desktopTop, n); }
  bool screenShows(std::string_view text) const { return screen.rowOf(text) >= 0; }
  std::vector<std::string> workFiles() const { return dir.workFiles(); }
  // The one work file made after the pattern's stem and extension, or "".
  std::string workFile(const std::string& stem, const std::string& extension) const {
    for (const std::string& name : workFiles())
      if (name.starts_with(stem + "-") && name.ends_with(extension)) return name;
    return {};
  }

  mura::testing::TempDir dir;
  mura::testing::CurrentDirectoryScope cwd_;
  mura::testing::RecordingNotices notices;
  THeadlessBackend& screen;
  TApplication* app = nullptr;
};

std::vector<FixtureRecord> records(int n) {
  std::vector<FixtureRecord> r(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    r[static_cast<std::size_t>(i)].time = 820000000 + std::int64_t{86400} * i;
    r[static_cast<std::size_t>(i)].changes = {
        changeLine("A", "\\R" + std::to_string(i + 1) + "\\X.TXT", "</n>")};
  }
  return r;
}

TEST_F(LogDetailScreen, LayoutHeaderAndSortedItems) {
  auto recs = records(3);
  recs[2].changes = {changeLine("A", "\\WIN\\B.TXT", "</n>"), changeLine("A", "\\DOS\\EDIT.COM", "</n>"),
                     changeLine("AR", "\\DOS\\A.TXT", "</b>+1024")};
  const std::string log = writeLog(dir, "MURAC.LOG", recs);
  TLogDetailWindow* w = open(log);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->changeFileName(), dir / workFile("MURAC", ".REC"));  // beside the log
  EXPECT_EQ(w->currentIndex(), 2u);

  check([&] {
    EXPECT_EQ(w->changeList()->getBounds(), TRect(3, 8, 77, 18));
    std::vector<TRect> bars;
    std::vector<TButton*> buttons;
    w->forEach([&](TView* v) {
      if (auto* b = dynamic_cast<TScrollBar*>(v)) bars.push_back(b->getBounds());
      if (auto* b = dynamic_cast<TButton*>(v)) buttons.push_back(b);
    });
    EXPECT_NE(std::find(bars.begin(), bars.end(), TRect(3, 18, 77, 19)), bars.end());
    EXPECT_NE(std::find(bars.begin(), bars.end(), TRect(77, 8, 78, 18)), bars.end());
    std::sort(buttons.begin(), buttons.end(),
              [](TButton* a, TButton* b) { return a->getBounds().a.x < b->getBounds().a.x; });
    const std::vector<std::pair<std::string, ushort>> expected = {
        {"~B~ack", cmPrevRecord},   {"~N~ext", cmNextRecord}, {"~G~oto", cmGotoRecord},
        {"~F~irst", cmFirstRecord}, {"~L~ast", cmLastRecord}, {"~C~ancel", cmCancel}};
    const int columns[] = {3, 15, 27, 39, 51, 67};
    ASSERT_EQ(buttons.size(), expected.size());
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      EXPECT_EQ(buttons[i]->getBounds(), TRect(columns[i], 20, columns[i] + 8, 22));
      EXPECT_EQ(buttons[i]->title, expected[i].first);
      EXPECT_EQ(buttons[i]->command, expected[i].second);
      EXPECT_EQ(buttons[i]->flags & bfDefault, 0);
    }

    const std::string date = mura::formatLongDate(recs[2].time);
    EXPECT_EQ(cells(4, 2, 74),
              ("DATE: " + date + std::string(23, ' ') + "RECORD: 3 of 3").append(74, ' ').substr(0, 74));
    EXPECT_EQ(cells(4, 3, 72), std::string(71, '=') + " ");
    EXPECT_EQ(cells(4, 4, 66), "FILES: 345" + std::string(9, ' ') + "PATHS: 12" + std::string(10, ' ') +
                                   "BYTES FREE: 1234567 (45.67%)");
    EXPECT_EQ(cells(4, 6, 11), "CHANGES: 3 ");
    EXPECT_EQ(cells(4, 8, 28), "AR   \\DOS\\A.TXT  +1024 bytes");
    EXPECT_EQ(cells(4, 9, 24), "A    \\DOS\\EDIT.COM   new");
    EXPECT_EQ(cells(4, 10, 21), "A    \\WIN\\B.TXT   new");
    EXPECT_EQ(cells(4, 11, 4), "    ");  // the empty item after the last line end
    EXPECT_EQ(w->current, w->changeList());
  });
  // Tab visits the list, then the buttons from left to right.
  std::vector<std::string> focusOrder;
  for (int i = 0; i < 7; ++i) {
    screen.pushKey(kbTab);
    check([&] {
      auto* b = dynamic_cast<TButton*>(w->current);
      focusOrder.push_back(b ? b->title : w->current == w->changeList() ? "list" : "?");
    });
  }
  run(w);
  EXPECT_EQ(focusOrder, (std::vector<std::string>{"~B~ack", "~N~ext", "~G~oto", "~F~irst", "~L~ast",
                                                  "~C~ancel", "list"}));
  EXPECT_TRUE(notices.busyOpen == false);
  ASSERT_FALSE(notices.busyTexts.empty());
  EXPECT_EQ(notices.busyTexts.front(), "Loading");
}

TEST_F(LogDetailScreen, FollowsTheTerminalSizeWithTheListGrowingAndTheButtonsAtTheBottom) {
  auto recs = records(2);
  const std::string longPath = "\\home\\ann\\" + std::string(150, 'p') + "\\notes.txt";
  recs[1].changes = {changeLine("A", longPath, "</n>")};
  TLogDetailWindow* w = open(writeLog(dir, "MURAC.LOG", recs));
  ASSERT_NE(w, nullptr);
  struct Size {
    int width, height;
  } sizes[] = {{132, 43}, {200, 60}, {80, 25}};
  for (auto [x, y] : {std::pair{12, 4}, {1, 1}, {30, 8}})
    screen.pushCallback([this, x = x, y = y] { screen.resize(x, y); });
  for (const Size s : sizes) {
    screen.pushCallback([this, s] { screen.resize(s.width, s.height); });
    check([&, s] {
      SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
      const int W = s.width, D = s.height - 2;
      EXPECT_EQ(w->getBounds(), TRect(0, 0, W, D));
      EXPECT_EQ(w->changeList()->getBounds(), TRect(3, 8, W - 3, D - 5));
      const int mid = (4 + W) / 2;
      std::vector<int> columns;
      w->forEach([&](TView* v) {
        if (auto* b = dynamic_cast<TButton*>(v)) {
          EXPECT_EQ(b->getBounds().a.y, D - 3) << b->title;
          columns.push_back(b->getBounds().a.x);
        }
      });
      std::sort(columns.begin(), columns.end());
      EXPECT_EQ(columns, (std::vector<int>{mid - 39, mid - 27, mid - 15, mid - 3, mid + 9, mid + 25}));
      EXPECT_EQ(cells(mid - 39, D - 3, 8).find("Back"), 2u);
      // The header keeps its layout; the item shows as much of its path as the list is wide.
      EXPECT_EQ(cells(4, 3, 72), std::string(71, '=') + " ");
      const std::string item = ("A    " + longPath + "   new").append(200, ' ');
      EXPECT_EQ(cells(4, 8, W - 7), item.substr(0, static_cast<std::size_t>(W - 7)));
    });
  }
  run(w);
}

TEST_F(LogDetailScreen, SidewaysKeysBringTheEndOfALongItemIntoView) {
  auto recs = records(2);
  const std::string longPath = "\\srv\\" + std::string(100, 'd') + "\\report.pdf";
  recs[1].changes = {changeLine("A", longPath, "</b>+1024")};
  TLogDetailWindow* w = open(writeLog(dir, "MURAC.LOG", recs));
  ASSERT_NE(w, nullptr);
  const std::string item = "A    " + longPath + "  +1024 bytes";
  std::vector<std::string> shown;
  for (ushort key : {kbRight, kbCtrlRight, kbCtrlRight, kbLeft}) {
    screen.pushKey(key);
    check([&] { shown.push_back(cells(4, 8, 20)); });
  }
  run(w);
  // One column, then a page of the list's width less one (73), then up to the end of the range.
  const std::size_t range = item.size() + 1 - 74;
  const std::size_t at[] = {1, 74, range, range - 1};
  ASSERT_EQ(shown.size(), std::size(at));
  for (std::size_t i = 0; i < shown.size(); ++i)
    EXPECT_EQ(shown[i], (item + std::string(20, ' ')).substr(at[i], 20)) << i;
}

TEST_F(LogDetailScreen, OneRecordLogHasNoPriorDataAndLastReloads) {
  const std::string log = writeLog(dir, "MURAC.LOG", records(1));
  bool boxAtOpen = false, boxAtLast = false;
  std::size_t afterOpen = 0, afterLast = 0;
  check([&] { boxAtOpen = screenShows("No prior data to compare") && screenShows("Information"); });
  screen.pushKey(kbEnter);
  TLogDetailWindow* w = open(log);
  ASSERT_NE(w, nullptr);
  check([&] {
    afterOpen = busyCount();
    EXPECT_NE(row(2).find("RECORD: 1 of 1"), std::string::npos);
  });
  // As a box closed under another window would leave it.
  check([&] { w->setState(sfActive, false); });
  screen.pushKey(kbAltL);
  check([&] { boxAtLast = screenShows("No prior data to compare"); });
  screen.pushKey(kbEnter);
  // The record comes from the cache of sorted records: the frame is active again all the same.
  std::string corner;
  check([&] {
    afterLast = busyCount();
    corner = cells(0, 0, 1);
  });
  run(w);
  EXPECT_TRUE(boxAtOpen);
  EXPECT_TRUE(boxAtLast);
  EXPECT_GT(afterLast, afterOpen);
  EXPECT_EQ(corner, "\u2554");
}

TEST_F(LogDetailScreen, MovesReloadOnlyWhenTheRecordChanges) {
  const std::string log = writeLog(dir, "MURAC.LOG", records(3));
  TLogDetailWindow* w = open(log);
  ASSERT_NE(w, nullptr);
  struct Step {
    ushort command;
    unsigned index;
    bool reload;
  };
  const std::vector<Step> steps = {
      {cmNextRecord, 2, false}, {cmLastRecord, 2, false},  {cmPrevRecord, 1, true}, {cmFirstRecord, 0, true},
      {cmPrevRecord, 0, false}, {cmFirstRecord, 0, false}, {cmNextRecord, 1, true}, {cmLastRecord, 2, true},
  };
  std::size_t before = 0;
  check([&] { before = busyCount(); });
  for (const Step& s : steps) {
    screen.pushCommand(s.command);
    check([&, s] {
      SCOPED_TRACE(s.command);
      EXPECT_EQ(w->currentIndex(), s.index);
      EXPECT_EQ(busyCount() > before, s.reload);
      before = busyCount();
      EXPECT_NE(row(2).find("RECORD: " + std::to_string(s.index + 1) + " of 3"), std::string::npos);
      EXPECT_NE(row(8).find("\\R" + std::to_string(s.index + 1) + "\\X.TXT"), std::string::npos);
    });
  }
  run(w);
}

TEST_F(LogDetailScreen, SaturatedCountBrowsesEveryRecord) {
  const std::string log = writeLog(dir, "MURAC.LOG", records(65536));
  TLogDetailWindow* w = open(log);
  ASSERT_NE(w, nullptr);
  check([&] {
    EXPECT_NE(row(2).find("RECORD: 65536 of 65536"), std::string::npos);
    EXPECT_NE(row(8).find("\\R65536\\X.TXT"), std::string::npos);
  });
  screen.pushCommand(cmFirstRecord);
  screen.pushCommand(cmLastRecord);
  check([&] {
    EXPECT_EQ(w->currentIndex(), 65535u);
    EXPECT_NE(row(8).find("\\R65536\\X.TXT"), std::string::npos);
  });
  run(w);
}

// The change files of the records shown last are kept: going back to one lists the file sorted at
// the first visit. A line written into that file meanwhile shows that it was not sorted again.
TEST_F(LogDetailScreen, BackAndNextBetweenTwoRecordsSortEachOnce) {
  auto recs = records(3);
  for (auto& r : recs)
    for (int i = 0; i < 1000; ++i) r.changes.push_back(changeLine("A", "\\D\\F" + std::to_string(i), "</n>"));
  const std::string log = writeLog(dir, "MURAC.LOG", recs);
  TLogDetailWindow* w = open(log);
  ASSERT_NE(w, nullptr);
  std::string newest, before;
  const std::string marker = "A    \\AAA\\MARKER.TXT   new\r\n";
  check([&] { newest = w->changeFileName(); });
  screen.pushCommand(cmPrevRecord);
  check([&] {
    before = w->changeFileName();
    EXPECT_NE(before, newest);
    dir.writeFile(newest.substr(newest.rfind('/') + 1),
                  marker + dir.readFile(newest.substr(newest.rfind('/') + 1)));
  });
  screen.pushCommand(cmNextRecord);
  check([&] {
    EXPECT_EQ(w->changeFileName(), newest);
    EXPECT_NE(row(8).find("\\AAA\\MARKER.TXT"), std::string::npos);
    EXPECT_EQ(cells(4, 6, 13), "CHANGES: 1002");
    EXPECT_NE(row(2).find("RECORD: 3 of 3"), std::string::npos);
  });
  screen.pushCommand(cmPrevRecord);
  check([&] { EXPECT_EQ(w->changeFileName(), before); });
  // A third record: the oldest of the kept files goes, the one shown before stays.
  screen.pushCommand(cmFirstRecord);
  check([&] {
    EXPECT_EQ(workFiles().size(), 2u);
    EXPECT_TRUE(dir.exists(before.substr(before.rfind('/') + 1)));
    EXPECT_FALSE(dir.exists(newest.substr(newest.rfind('/') + 1)));
  });
  run(w);
  EXPECT_EQ(workFiles(), std::vector<std::string>{});
}

TEST_F(LogDetailScreen, GotoReadsTheNumberAsTyped) {
  const std::string log = writeLog(dir, "MURAC.LOG", records(4));
  TLogDetailWindow* w = open(log);
  ASSERT_NE(w, nullptr);
  struct Step {
    const char* text;
    unsigned index;
    bool reload;
  };
  const std::vector<Step> steps = {
      {"", 0, true},       {"0", 0, false},  {"3", 2, true},  {"3", 2, true},  // the record shown reloads
      {"1", 0, true},      {"4", 3, true},   {"-2", 0, true}, {"99999", 3, true},
      {"99999", 3, false}, {"abc", 0, true}, {"5", 3, true},  {"2x", 1, true},
  };
  bool boxSeen = false;
  std::size_t before = 0;
  check([&] { before = busyCount(); });
  screen.pushCommand(cmGotoRecord);
  check([&] {
    // 28 by 8 at column 26, centred on the 80 by 23 desktop; the frame has room for the title's
    // first 12 letters.
    for (int y : {desktopTop + 6, desktopTop + 7})
      if (screen.text(26, y, 1) == "\u2554" && screen.rowText(y).find("Chooose Reco") != std::string::npos)
        boxSeen = screen.text(53, y, 1) == "\u2557" && screenShows("Record Number: ");
  });
  screen.pushKey(kbEsc);  // Cancel changes nothing
  check([&] {
    EXPECT_EQ(w->currentIndex(), 3u);
    EXPECT_EQ(busyCount(), before);
  });
  for (const Step& s : steps) {
    screen.pushCommand(cmGotoRecord);
    screen.pushText(s.text);
    screen.pushKey(kbEnter);
    check([&, s] {
      SCOPED_TRACE(s.text);
      EXPECT_EQ(w->currentIndex(), s.index);
      EXPECT_EQ(busyCount() > before, s.reload);
      before = busyCount();
    });
  }
  run(w);
  EXPECT_TRUE(boxSeen);
}

TEST_F(LogDetailScreen, RecordWithoutChangesShowsOneBlankItem) {
  auto recs = records(2);
  recs[1].changes.clear();
  const std::string log = writeLog(dir, "MURAC.LOG", recs);
  TLogDetailWindow* w = open(log);
  ASSERT_NE(w, nullptr);
  check([&] {
    EXPECT_EQ(cells(4, 6, 11), "CHANGES: 0 ");
    EXPECT_EQ(w->changeList()->range, 1);
    EXPECT_EQ(row(8).find("<empty>"), std::string::npos);
  });
  run(w);
}

TEST_F(LogDetailScreen, ItemsInSkippedDirectoriesTakeColourFive) {
  auto recs = records(2);
  recs[1].changes = {changeLine("A", "\\DOS\\EDIT.COM", "</n>"), changeLine("A", "\\DOS\\SUB\\C.TXT", "</n>"),
                     changeLine("A", "\\TEMP\\A.TXT", "</n>"), changeLine("A", "\\WIN\\B.TXT", "</n>")};
  // A directory whose skip-list line is longer than any fixed line buffer.
  const std::string longDirectory = "\\Z" + std::string(240, 'y') + "\\";
  recs[1].changes.push_back(changeLine("A", longDirectory + "F.TXT", "</n>"));
  const std::string log = writeLog(dir, "MURAC.LOG", recs);
  dir.writeFile("MURAC.PSK", "C:\\DOS\\\r\nC:\\TEMP\r\nC:" + longDirectory + "\r\nC:\\WIN\\B\\\r\n");
  TLogDetailWindow* w = open(log);
  ASSERT_NE(w, nullptr);
  check([&] {
    TChangeListViewer* list = w->changeList();
    const uint8_t skip = static_cast<uint8_t>(list->getColor(5));
    const uint8_t normal = static_cast<uint8_t>(list->getColor(1));
    const uint8_t focused = static_cast<uint8_t>(list->getColor(3));
    const int x = 3 + 1 + 6;                                   // inside the item's path
    EXPECT_EQ(screen.cell(x, desktopTop + 8).attr, skip);      // \DOS\EDIT.COM, focused
    EXPECT_EQ(screen.cell(70, desktopTop + 8).attr, focused);  // its blank background keeps the state colour
    EXPECT_EQ(screen.cell(x, desktopTop + 9).attr, normal);    // \DOS\SUB\ is another directory
    EXPECT_EQ(screen.cell(x, desktopTop + 10).attr, normal);   // C:\TEMP lacks the final "\"
    EXPECT_EQ(screen.cell(x, desktopTop + 11).attr, normal);
    EXPECT_EQ(screen.cell(x, desktopTop + 12).attr, skip);  // the long directory
    EXPECT_NE(skip, normal);
    EXPECT_TRUE(list->inSkippedDirectory("A    \\TEMP\\X\\Y.TXT   new") == false);
    EXPECT_TRUE(list->inSkippedDirectory("A    \\WIN\\B\\Y.TXT   new"));
  });
  // Moves between records and through the list draw every item again from the one reading.
  for (ushort key : {kbDown, kbDown, kbUp}) screen.pushKey(key);
  screen.pushCommand(cmPrevRecord);
  screen.pushCommand(cmNextRecord);
  check([&] {
    EXPECT_EQ(w->skipList().reads(), 1u);
    EXPECT_EQ(screen.cell(3 + 1 + 6, desktopTop + 8).attr,
              static_cast<uint8_t>(w->changeList()->getColor(5)));
  });
  run(w);
}

TEST_F(LogDetailScreen, HistoryOfOneFileAcrossTheLog) {
  auto recs = records(3);
  // Longer names and the same name in another folder are other files.
  recs[0].changes = {changeLine("A", "\\DOS\\EDIT.COM", "</n>"),
                     changeLine("A", "\\DOS\\EDIT.COM.BAK", "</n>"),
                     changeLine("A", "\\OLD\\DOS\\EDIT.COM", "</a>")};
  recs[1].changes = {changeLine("A", "\\DOS\\EDIT.COM", "</b>+100"), changeLine("A", "\\OTHER.TXT", "</n>")};
  recs[2].changes = {changeLine("A", "\\DOS\\EDIT.COM", "</t>")};
  const std::string log = writeLog(dir, "MURAC.LOG", recs);
  TLogDetailWindow* w = open(log);
  ASSERT_NE(w, nullptr);
  const std::string expected = "\\DOS\\EDIT.COM\r\nYY/MM/DD  TIME  CHANGE\r\n" +
                               mura::formatShortDate(recs[0].time) + "  new\r\n" +
                               mura::formatShortDate(recs[1].time) + " +100 bytes\r\n" +
                               mura::formatShortDate(recs[2].time) + "  time changed\r\n";
  bool shown = false;
  screen.pushKey(kbEnter);
  check([&] {
    EXPECT_FALSE(w->state & sfVisible);
    EXPECT_EQ(dir.readFile(workFile("dhist", ".tmp")), expected);
    // 32 by 14, centred on the desktop; the list inside its frame.
    shown = screen.rowText(desktopTop + 4).find("Logged Changes") != std::string::npos;
    EXPECT_EQ(screen.text(26, desktopTop + 5, 13), "\\DOS\\EDIT.COM");
    EXPECT_EQ(screen.text(26, desktopTop + 7, 29),
              mura::formatShortDate(recs[0].time) + "  new" + std::string(10, ' '));
    EXPECT_EQ(screen.text(26, desktopTop + 9, 28), mura::formatShortDate(recs[2].time) + "  time changed");
  });
  screen.pushKey(kbEsc);
  check([&] {
    EXPECT_TRUE(w->state & sfVisible);
    EXPECT_NE(row(2).find("RECORD: 3 of 3"), std::string::npos);
    EXPECT_EQ(workFile("dhist", ".tmp"), "");  // gone with its window
    EXPECT_NE(workFile("MURAC", ".REC"), "");
  });
  run(w);
  EXPECT_TRUE(shown);
  EXPECT_EQ(workFiles(), std::vector<std::string>{});
}

// A directory stored under an alias for its long path shows its path below the root, in the list and
// in its history, which is found by the alias the log holds.
TEST_F(LogDetailScreen, ItemsBelowAnAliasShowTheirDirectoryAndKeepTheirHistory) {
  mura::store::PathAliases table;
  const std::string alias = table.aliasFor("C:\\", "C:\\SRC\\", "SRC/node_modules");
  table.keep(alias);
  ASSERT_TRUE(mura::store::writePathAliases(dir.path() + "/MURAC.ALS", table));
  auto recs = records(2);
  recs[0].changes = {changeLine("A", alias.substr(2) + "evil.so", "</n>")};
  recs[1].changes = {changeLine("A", alias.substr(2) + "evil.so", "</b>+5")};
  TLogDetailWindow* w = open(writeLog(dir, "MURAC.LOG", recs));
  ASSERT_NE(w, nullptr);
  check([&] { EXPECT_TRUE(screenShows("\\SRC\\node_modules\\evil.so")) << row(6); });
  screen.pushKey(kbEnter);
  check([&] {
    EXPECT_EQ(dir.readFile(workFile("dhist", ".tmp")),
              "\\SRC\\node_modules\\evil.so\r\nYY/MM/DD  TIME  CHANGE\r\n" + mura::formatShortDate(recs[0].time) +
                  "  new\r\n" + mura::formatShortDate(recs[1].time) + " +5 bytes\r\n");
  });
  screen.pushKey(kbEsc);
  run(w);
}

TEST_F(LogDetailScreen, HistoryOfTheBlankItemIsEmpty) {
  const std::string log = writeLog(dir, "MURAC.LOG", records(2));
  TLogDetailWindow* w = open(log);
  ASSERT_NE(w, nullptr);
  screen.pushKey(kbDown);
  screen.pushKey(kbEnter);
  check([&] {
    EXPECT_EQ(dir.readFile(workFile("dhist", ".tmp")), "");
    EXPECT_TRUE(screenShows("Logged Changes"));
    EXPECT_FALSE(screenShows("<empty>"));
  });
  run(w);
}

// A head count above the records in the body: the newest entry holds no record.
TEST_F(LogDetailScreen, RecordThatCannotBeReadIsTold) {
  std::string log = writeLog(dir, "MURAC.LOG", records(1));
  std::string bytes = dir.readFile("MURAC.LOG");
  bytes[0] = 2;
  log = dir.writeFile("MURAC.LOG", bytes);
  std::vector<std::string> boxes;
  auto capture = [&](std::string_view text) {
    check([&, t = std::string(text)] {
      if (screenShows(t)) boxes.push_back(t);
    });
    screen.pushKey(kbEnter);
  };
  capture("Cannot read files");
  capture("File opening error 58");
  TLogDetailWindow* w = open(log);
  ASSERT_NE(w, nullptr);
  check([&] {
    EXPECT_EQ(cells(4, 6, 12), "CHANGES: -1 ");
    EXPECT_NE(row(8).find("<empty>"), std::string::npos);
  });
  run(w);
  EXPECT_EQ(boxes, (std::vector<std::string>{"Cannot read files", "File opening error 58"}));
  EXPECT_EQ(workFiles(), std::vector<std::string>{});  // the failed read's work file too
}

TEST_F(LogDetailScreen, LogWithoutRecordIsRefused) {
  std::string log = writeLog(dir, "MURAC.LOG", {});
  check([&] {});
  screen.pushKey(kbEnter);
  EXPECT_EQ(open(log), nullptr);
  EXPECT_EQ(workFiles(), std::vector<std::string>{});
}

// Memory running short while a record is read: the reader gives up, the window says so and keeps
// the items it shows; the next move reads again.
TEST_F(LogDetailScreen, RecordCutShortByLowMemoryKeepsTheList) {
  const std::string log = writeLog(dir, "MURAC.LOG", records(3));
  TLogDetailWindow* w = open(log);
  ASSERT_NE(w, nullptr);
  TChangeListViewer* list = nullptr;
  bool told = false;
  check([&] {
    list = w->changeList();
    mura::store::forceMemoryLow(true);
  });
  screen.pushCommand(cmPrevRecord);
  check([&] {
    mura::store::forceMemoryLow(false);
    told = screenShows("Cannot read files");
  });
  screen.pushKey(kbEnter);
  check([&] {
    EXPECT_EQ(w->currentIndex(), 1u);
    EXPECT_EQ(w->changeList(), list);
    EXPECT_NE(row(8).find("\\R3\\X.TXT"), std::string::npos);
    EXPECT_NE(row(2).find("RECORD: 2 of 3"), std::string::npos);
    EXPECT_TRUE(notices.saw("Low Memory; action incomplete"));
    EXPECT_EQ(workFile("mura@@@", ".gr!"), "");
  });
  screen.pushCommand(cmPrevRecord);
  check([&] {
    EXPECT_EQ(w->currentIndex(), 0u);
    ASSERT_NE(w->changeList(), nullptr);
    EXPECT_NE(row(8).find("\\R1\\X.TXT"), std::string::npos);
  });
  run(w);
  EXPECT_TRUE(told);
}

// Goto's prompt is open while the window waits for it: a resize lays out and draws the window
// behind for the new size, and the prompt once, in the new centre.
TEST_F(LogDetailScreen, ResizeWithThePromptOpenLaysOutTheWindowAndCentresThePromptOnce) {
  const std::string log = writeLog(dir, "MURAC.LOG", records(3));
  TLogDetailWindow* w = open(log);
  ASSERT_NE(w, nullptr);
  screen.pushKey(kbAltG);
  check([&] { screen.resize(120, 40); });
  std::vector<std::string> rows;
  check([&] {
    for (int y = 0; y < 40; ++y) rows.push_back(screen.rowText(y));
  });
  screen.pushKey(kbEsc);
  run(w);
  ASSERT_EQ(rows.size(), 40u);
  std::vector<int> promptRows;
  for (int y = 0; y < 40; ++y)
    if (rows[y].find("Chooose Reco") != std::string::npos) promptRows.push_back(y);
  // 8 rows high in a desktop of rows 1 to 38.
  EXPECT_EQ(promptRows, std::vector<int>{1 + (38 - 8) / 2});
  // Column 46 of 120 for 28 wide: after the window's frame (three bytes) and 45 blanks.
  EXPECT_EQ(rows[promptRows.empty() ? 0 : promptRows[0]].find("\u2554"), 3u + (120 - 28) / 2 - 1);
  EXPECT_NE(rows[3].find("RECORD: 3 of 3"), std::string::npos);
  EXPECT_EQ(rows[1].find("\u2554"), 0u);  // the window's frame, 120 wide
  EXPECT_NE(rows[1].find("\u2557"), std::string::npos);
  EXPECT_NE(rows[36].find("Cancel"), std::string::npos);  // its buttons at its new bottom
  EXPECT_EQ(rows[38].find("\u255A"), 0u);
}
}  // namespace

// Every modal view of the program under a resize: made larger, the windows behind it are laid out and
// drawn for the new size and the view is drawn once, in its place about the new centre; made smaller
// than the open views need, the screen says only "Terminal too small (WxH)"; back at 80x25, the
// screen is as it was.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/app_commands.h"
#include "app/dialogs/print_destination_dialog.h"
#include "app_screen.h"
#include "reports/log_fixture.h"
#include "store/drives.h"
#include "tv/controls/window.h"
#include "tv/platform/keys.h"
#include "viewer/help_dialog.h"
#include "viewer/help_scramble.h"

namespace mura::testing {
namespace {

class ShellResize : public AppScreen {
 public:
  using AppScreen::command;
  using AppScreen::folder;
  using AppScreen::later;
  using AppScreen::screen;

  void SetUp() override {
    AppScreen::SetUp();
    useUtc();
    store::setDriveMap({{'C', folder.makeDir("c")}, {'D', folder.makeDir("d")}});
    std::vector<FixtureRecord> records(3);
    for (std::size_t i = 0; i < records.size(); ++i)
      records[i].time = 700000000 + static_cast<std::int64_t>(i) * 86400;
    records[2].changes = {"A    \\DOS\\NEW.TXT </n>"};
    folder.writeFile("MURAC.LOG", logBytes(3, records));
    folder.writeFile("MURAC.PTH", pathListBytes(1, {{"C:\\", 3, 100000, 19}}));
  }
  void TearDown() override {
    store::setDriveMap({{'C', "/"}});
    AppScreen::TearDown();
  }
  void chooseLog() {
    screen->pushText("MURAC.LOG");
    screen->pushKey(kbEnter);
  }

  std::vector<std::string> rows() const {
    std::vector<std::string> out;
    for (int y = 0; y < screen->screenSize().y; ++y) out.push_back(row(y));
    return out;
  }
  // Cells no view has written since the screen was resized.
  int freshCells() const {
    int n = 0;
    const TPoint s = screen->screenSize();
    for (int y = 0; y < s.y; ++y)
      for (int x = 0; x < s.x; ++x) n += screen->cell(x, y) == TCell{};
    return n;
  }

  // Opens a view with the steps given, then resizes round it and checks every size.
  void resizeAround(const std::string& what, const std::function<void()>& open) {
    SCOPED_TRACE(what);
    open();
    struct Seen {
      std::vector<std::string> before, after, small;
      TRect placed, moved;
      TPoint needed;
      std::string title;
      int titleRows = 0, fresh = -1;
      bool grows = true;
    };
    auto seen = std::make_shared<Seen>();
    later([this, seen] {
      seen->before = rows();
      seen->needed = app->neededSize();
      TView* top = TView::TheTopView;
      ASSERT_NE(top, nullptr) << rows()[12];
      seen->placed = top->getBounds();
      seen->grows = top->growMode != 0 || dynamic_cast<TWindow*>(top) == nullptr;
      if (auto* w = dynamic_cast<TWindow*>(top)) seen->title = w->title.substr(0, 12);
    });
    later([this] { screen->resize(120, 40); });
    later([this, seen] {
      seen->moved = TView::TheTopView->getBounds();
      seen->fresh = freshCells();
      if (!seen->title.empty())
        // In the top line of its active frame.
        for (const std::string& r : rows())
          seen->titleRows += r.find("\u2550 " + seen->title) != std::string::npos;
    });
    later([this] { screen->resize(20, 8); });
    later([this, seen] { seen->small = rows(); });
    later([this] { screen->resize(80, 25); });
    later([this, seen] { seen->after = rows(); });
    run();

    EXPECT_EQ(seen->fresh, 0);
    if (!seen->title.empty()) {
      EXPECT_EQ(seen->titleRows, 1) << seen->title;
    }
    if (!seen->grows) {
      // A dialog keeps its offset from the centre of the desktop (80x23, then 120x38).
      const TPoint size = seen->placed.b - seen->placed.a;
      const TPoint a = TPoint{(120 - size.x) / 2, (38 - size.y) / 2} + seen->placed.a -
                       TPoint{(80 - size.x) / 2, (23 - size.y) / 2};
      EXPECT_EQ(seen->moved, TRect(a.x, a.y, a.x + size.x, a.y + size.y));
    }
    if (seen->needed.x > 20 || seen->needed.y > 8) {
      // "Terminal too small (20x8)" cut to the 20 columns there are, alone on the screen.
      std::vector<std::string> small(8, std::string(20, ' '));
      small[4] = "Terminal too small (";
      EXPECT_EQ(seen->small, small);
    }
    EXPECT_EQ(seen->after, seen->before);
  }
};

struct ModalView {
  const char* name;
  void (*open)(ShellResize&);
};

void PrintTo(const ModalView& v, std::ostream* os) {
  *os << v.name;
}

class EveryModalView : public ShellResize, public ::testing::WithParamInterface<ModalView> {};

TEST_P(EveryModalView, UnderAResize) {
  resizeAround(GetParam().name, [this] { GetParam().open(*this); });
}

void logThen(ShellResize& t, ushort cmd, std::initializer_list<ushort> keys = {}) {
  t.later([&t, cmd] { t.command(cmd); });
  t.chooseLog();
  for (ushort k : keys) t.screen->pushKey(k);
}

const ModalView modalViews[] = {
    {"MenuBox", [](ShellResize& t) { t.screen->pushKey(kbAltL); }},
    {"LogPrompt", [](ShellResize& t) { t.later([&t] { t.command(cmLogSummary); }); }},
    {"Viewer", [](ShellResize& t) { logThen(t, cmLogSummary); }},
    {"AboutBox", [](ShellResize& t) { t.later([&t] { t.command(cmAbout); }); }},
    {"Help",
     [](ShellResize& t) {
       t.folder.writeFile(helpFileName,
                          help::scramblePage("One page of help.") + static_cast<char>(help::separator));
       t.later([&t] { t.command(cmHelp); });
     }},
    {"DriveChooser", [](ShellResize& t) { t.later([&t] { t.command(cmEraseLog); }); }},
    {"MessageBox",
     [](ShellResize& t) {
       t.later([&t] { t.command(cmEraseLog); });
       t.screen->pushKey(kbEnter);
     }},
    {"PrintDestination", [](ShellResize& t) { logThen(t, cmPrintLog); }},
    {"PrintToFilePrompt",
     [](ShellResize& t) {
       logThen(t, cmPrintLog);
       t.later([&t] { t.command(cmPrintFile); });
       t.screen->pushKey(kbEnter);  // past "This overwrites"
     }},
    {"GrowthRecord", [](ShellResize& t) { logThen(t, cmDirGrowth); }},
    {"LogDetail", [](ShellResize& t) { logThen(t, cmLogDetail); }},
    {"GotoPrompt", [](ShellResize& t) { logThen(t, cmLogDetail, {kbAltG}); }},
    {"FileHistory", [](ShellResize& t) { logThen(t, cmLogDetail, {kbEnter}); }},
    {"Graph", [](ShellResize& t) { logThen(t, cmGraphFreeSpace); }},
};

INSTANTIATE_TEST_SUITE_P(Program, EveryModalView, ::testing::ValuesIn(modalViews),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mura::testing

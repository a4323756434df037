// The real program in a terminal that is resized, and the keys that reach what lies beyond the
// screen: the manual follows the terminal and finds a word, a graph is drawn again for a smaller
// terminal, Log Detail scrolls a long change item sideways and is laid out anew behind an open prompt,
// and a wide name takes its cells.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"
#include "tmux_session.h"

namespace mura::testing {
namespace {

// A pane row in cells: capture-pane gives UTF-8, and the frames are box-drawing characters.
std::u32string cellsOf(const std::string& row) {
  std::u32string out;
  for (std::size_t i = 0; i < row.size();) {
    const unsigned char c = static_cast<unsigned char>(row[i]);
    const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = n == 1 ? c : c & (0x3F >> (n - 1));
    for (int k = 1; k < n && i + k < row.size(); ++k) cp = (cp << 6) | (row[i + k] & 0x3F);
    out.push_back(cp);
    i += static_cast<std::size_t>(n);
  }
  return out;
}

class TerminalSizeEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_TRUE(program.complete()) << "the program folder is not built";
    session = std::make_unique<TmuxSession>(
        std::vector<std::string>{"MURA_DRIVES=C=" + (drives / "c"), "LC_ALL=C.UTF-8"});
    session->line("cd " + shellQuoted(program.path()));
  }
  void start() {
    session->line("./m");
    ASSERT_TRUE(session->waitFor("F10 Menu")) << session->screen();
  }
  // Two analyses of drive C: by the command-line companion, a second apart, with the given file
  // added in between.
  void twoRecords(const std::string& added) {
    drives.writeFile("c/docs/a.txt", "a");
    analyze();
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));  // records are dated to the second
    drives.writeFile("c/" + added, "new");
    analyze();
  }
  void analyze() {
    int status = -1;
    runCommand("cd " + shellQuoted(program.path()) + " && MURA_DRIVES=C=" + shellQuoted(drives / "c") +
                   " ./mura-cli analyze C >/dev/null 2>&1",
               &status);
    ASSERT_EQ(status, 0);
  }
  void chooseLog() {
    ASSERT_TRUE(session->waitFor("Choose a MURA Log")) << session->screen();
    session->type("MURAC.LOG");
    session->keys("Enter");
    ASSERT_TRUE(session->waitGone("Choose a MURA Log")) << session->screen();
  }
  std::u32string cells(int y) {
    const auto r = session->rows();
    return y < static_cast<int>(r.size()) ? cellsOf(r[static_cast<std::size_t>(y)]) : std::u32string();
  }
  // The rows that show the text.
  std::vector<int> rowsWith(const std::string& text) {
    std::vector<int> out;
    const auto r = session->rows();
    for (std::size_t y = 0; y < r.size(); ++y)
      if (r[y].find(text) != std::string::npos) out.push_back(static_cast<int>(y));
    return out;
  }
  // Waits until row y shows the text (the program redraws after a resize in its own time).
  bool waitForRow(int y, const std::string& text) {
    for (int i = 0; i < 100; ++i) {
      const auto r = session->rows();
      if (y < static_cast<int>(r.size()) && r[static_cast<std::size_t>(y)].find(text) != std::string::npos)
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  void quit() {
    session->keys("Escape");
    session->keys("M-q");
    EXPECT_TRUE(session->waitGone("F10 Menu"));
  }

  ProgramFolder program;
  TempDir drives;
  std::unique_ptr<TmuxSession> session;
};

TEST_F(TerminalSizeEndToEnd, ManualFillsTheTerminalAfterAResize) {
  start();
  session->keys("M-m");
  ASSERT_TRUE(session->waitFor("MURA.MAN")) << session->screen();
  // 80 by 25: the bottom frame line is row 23, 21 lines of text above it.
  ASSERT_TRUE(waitForRow(23, "21:0")) << session->screen();
  session->resize(120, 40);
  ASSERT_TRUE(waitForRow(38, "36:0")) << session->screen();
  const std::u32string bottom = cells(38);
  ASSERT_EQ(bottom.size(), 120u) << session->screen();
  EXPECT_EQ(bottom[0], U'\u255A');
  EXPECT_EQ(bottom[119], U'\u255D');
  EXPECT_EQ(cells(1).size(), 120u);
  EXPECT_EQ(session->rows().size(), 40u);
  quit();
}

TEST_F(TerminalSizeEndToEnd, SearchInTheManualFindsAWordOnALaterPage) {
  start();
  session->keys("M-m");
  ASSERT_TRUE(session->waitFor("MURA.MAN")) << session->screen();
  EXPECT_EQ(session->screen().find("skip list"), std::string::npos);
  session->keys("/");
  ASSERT_TRUE(session->waitFor("Text to find")) << session->screen();
  session->type("SKIP LIST");
  session->keys("Enter");
  // Brought to the viewer's top row, found without regard to case; n finds the next one.
  ASSERT_TRUE(waitForRow(2, "Logged Changes")) << session->screen();
  EXPECT_NE(session->rows()[2].find("skip list"), std::string::npos) << session->screen();
  session->keys("n");
  ASSERT_TRUE(waitForRow(2, "The skip list is kept.")) << session->screen();
  quit();
}

TEST_F(TerminalSizeEndToEnd, GraphOpenedLargeKeepsItsTextsAndNewestPointWhenMadeSmaller) {
  twoRecords("docs/b.txt");
  session->resize(200, 60);
  start();
  session->keys("M-g");
  session->keys("Down");
  session->keys("Enter");  // Total Files
  chooseLog();
  ASSERT_TRUE(waitForRow(55, "RANGE:")) << session->screen();
  session->resize(80, 25);
  ASSERT_TRUE(waitForRow(20, "RANGE:")) << session->screen();
  EXPECT_NE(session->rows()[18].find("MAX:"), std::string::npos) << session->screen();
  EXPECT_NE(session->rows()[19].find("FROM:"), std::string::npos) << session->screen();
  EXPECT_NE(session->rows()[20].find("TO:"), std::string::npos) << session->screen();
  // Two files, then three: the newest point is the highest, the down-triangle in the last column.
  const std::u32string top = cells(2);
  ASSERT_EQ(top.size(), 80u) << session->screen();
  EXPECT_EQ(top[78], U'\u25BC') << session->screen();
  quit();
}

TEST_F(TerminalSizeEndToEnd, RightScrollsALongChangeItem) {
  const std::string folder(120, 'f');
  twoRecords(folder + "/new.txt");
  start();
  session->keys("M-l");
  session->keys("Enter");  // Log Detail
  chooseLog();
  ASSERT_TRUE(session->waitFor("2 of 2")) << session->screen();
  ASSERT_TRUE(session->waitFor(folder.substr(0, 60))) << session->screen();
  EXPECT_EQ(session->screen().find("new.txt   new"), std::string::npos) << session->screen();
  session->keys("C-Right");
  ASSERT_TRUE(session->waitFor("new.txt   new")) << session->screen();
  // At the end of the range the item's last character is in the list's last column: one column
  // back, it is gone.
  session->keys("Left");
  EXPECT_TRUE(session->waitGone("new.txt   new")) << session->screen();
  EXPECT_NE(session->screen().find("new.txt   ne"), std::string::npos) << session->screen();
  quit();
}

// The real ncurses resize path with Goto's prompt open over Log Detail: the window is laid out for
// the new size behind the prompt, the prompt is drawn once in the new centre, and a terminal too
// small says so until it grows again.
TEST_F(TerminalSizeEndToEnd, ResizeWithThePromptOpenOverLogDetail) {
  twoRecords("docs/\u65E5\u672C\u8A9E.txt");
  start();
  session->keys("M-l");
  session->keys("Enter");  // Log Detail
  chooseLog();
  ASSERT_TRUE(session->waitFor("2 of 2")) << session->screen();
  // The wide name in its cells, not as question marks.
  ASSERT_TRUE(session->waitFor("\\docs\\\u65E5\u672C\u8A9E.txt   new")) << session->screen();
  session->keys("M-g");
  ASSERT_TRUE(session->waitFor("Chooose Reco")) << session->screen();
  session->resize(120, 40);
  ASSERT_TRUE(waitForRow(38, "\u255A")) << session->screen();  // the window's new bottom
  EXPECT_EQ(rowsWith("Chooose Reco"), std::vector<int>{16}) << session->screen();
  const std::u32string top = cells(1);
  ASSERT_EQ(top.size(), 120u) << session->screen();
  EXPECT_EQ(top[119], U'\u2557');
  EXPECT_EQ(cells(16)[46], U'\u2554') << session->screen();  // the prompt, centred
  session->resize(30, 10);
  ASSERT_TRUE(session->waitFor("Terminal too small (30x10)")) << session->screen();
  EXPECT_EQ(rowsWith("Chooose Reco"), std::vector<int>{}) << session->screen();
  session->resize(80, 25);
  ASSERT_TRUE(session->waitFor("2 of 2")) << session->screen();
  EXPECT_EQ(rowsWith("Chooose Reco"), std::vector<int>{8}) << session->screen();
  EXPECT_TRUE(session->waitGone("Terminal too small")) << session->screen();
  session->keys("Escape");
  ASSERT_TRUE(session->waitGone("Chooose Reco")) << session->screen();
  quit();
}

}  // namespace
}  // namespace mura::testing

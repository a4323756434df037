// An analysis and its results through the real program in tmux: the drive choice, the log prompt
// that follows, the log detail browser with a file's history, a graph and the log summary.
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

class AnalysisEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_TRUE(program.complete()) << "the program folder is not built";
    drives.writeFile("c/docs/a.txt", "a");
    drives.writeFile("c/src/main.c", "int main;");
    drives.writeFile("d/music/song.ogg", "la");
    session = std::make_unique<TmuxSession>(std::vector<std::string>{
        "MURA_DRIVES=C=" + (drives / "c") + ",D=" + (drives / "d"), "MURA_PRINTER=cat >/dev/null"});
    session->line("cd " + shellQuoted(program.path()) + " && ./m");
    ASSERT_TRUE(session->waitFor("F10 Menu")) << session->screen();
  }

  // Alt-A, takes the offered drives, and waits for the log prompt that follows the analysis.
  // The progress window of a small tree is gone before the pane can be looked at, so what the program
  // sent to the terminal is recorded and searched for its title.
  void analyzeAll() {
    const std::string drawn = drives.path() + "/drawn.out";
    session->record(drawn);
    session->keys("M-a");
    ASSERT_TRUE(session->waitFor("Choose drives")) << session->screen();
    EXPECT_TRUE(session->waitFor("CD")) << session->screen();
    session->keys("Enter");
    ASSERT_TRUE(session->waitFor("Choose a MURA Log", 60)) << session->screen();
    EXPECT_NE(drives.readFile("drawn.out").find("C:\\ Paths"), std::string::npos);
  }
  // Types the log's name into the prompt on the screen.
  void chooseLog(const std::string& name) {
    session->type(name);
    session->keys("Enter");
    ASSERT_TRUE(session->waitGone("Choose a MURA Log")) << session->screen();
  }
  std::string row(int y) {
    const auto r = session->rows();
    return y < static_cast<int>(r.size()) ? r[y] : std::string();
  }
  int rowOf(const std::string& text) {
    const auto r = session->rows();
    for (std::size_t y = 0; y < r.size(); ++y)
      if (r[y].find(text) != std::string::npos) return static_cast<int>(y);
    return -1;
  }

  ProgramFolder program;
  TempDir drives;
  std::unique_ptr<TmuxSession> session;
};

TEST_F(AnalysisEndToEnd, AnalyzeBrowseGraphAndSummarize) {
  // First analysis of both drives, then the newest record of C.
  analyzeAll();
  chooseLog("MURAC.LOG");
  ASSERT_TRUE(session->waitFor("No prior data to compare")) << session->screen();
  session->keys("Enter");
  ASSERT_TRUE(session->waitFor("1 of 1")) << session->screen();
  session->keys("Escape");
  ASSERT_TRUE(session->waitGone("RECORD:")) << session->screen();
  // Both drives were analyzed into the program folder.
  EXPECT_TRUE(std::filesystem::exists(program / "MURAD.LOG"));

  // Change the tree: a new file, a resized one.
  drives.writeFile("c/docs/b.txt", "bee");
  const std::string resizedFile = drives.writeFile("c/docs/a.txt", "a longer text");
  // Changes are found by time stamp (2-second steps): give the rewritten file a later one.
  std::filesystem::last_write_time(resizedFile,
                                   std::filesystem::last_write_time(resizedFile) + std::chrono::minutes(5));
  // Records are dated to the second, and the graph needs two distinct dates.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  analyzeAll();
  chooseLog("MURAC.LOG");
  ASSERT_TRUE(session->waitFor("2 of 2")) << session->screen();
  const int resized = rowOf("\\docs\\a.txt"), added = rowOf("\\docs\\b.txt");
  ASSERT_GT(resized, 0) << session->screen();
  EXPECT_GT(added, resized) << session->screen();
  // Enter on the focused (first) change opens its history.
  session->keys("Enter");
  EXPECT_TRUE(session->waitFor("Logged Changes")) << session->screen();
  session->keys("Escape");
  EXPECT_TRUE(session->waitGone("Logged Changes"));
  session->keys("Escape");
  ASSERT_TRUE(session->waitGone("RECORD:")) << session->screen();

  // Graph, Total Files.
  session->keys("M-g");
  session->keys("Down");
  session->keys("Enter");
  ASSERT_TRUE(session->waitFor("Choose a MURA Log")) << session->screen();
  chooseLog("MURAC.LOG");
  EXPECT_TRUE(session->waitFor("Total Files", 60)) << session->screen();
  EXPECT_TRUE(session->waitFor("RANGE:")) << session->screen();
  session->keys("Escape");
  EXPECT_TRUE(session->waitGone("RANGE:"));

  // Log Summary: the menu bar stays blank while it runs.
  session->keys("M-l");
  session->keys("Down");
  session->keys("Enter");
  ASSERT_TRUE(session->waitFor("Choose a MURA Log")) << session->screen();
  EXPECT_EQ(row(0).find("Start"), std::string::npos) << row(0);
  chooseLog("MURAC.LOG");
  EXPECT_TRUE(session->waitFor("MURAC.LOG")) << session->screen();
  EXPECT_EQ(row(0).find("Start"), std::string::npos) << row(0);
  session->keys("Escape");
  EXPECT_TRUE(session->waitFor(" Start  Log")) << session->screen();

  session->keys("M-q");
  EXPECT_TRUE(session->waitGone("F10 Menu"));
}

// Ended by a signal while a history or the log summary is open, the program takes its work files
// with it.
TEST_F(AnalysisEndToEnd, SignalWhileAReportIsOpenLeavesNoWorkFile) {
  analyzeAll();
  chooseLog("MURAC.LOG");
  ASSERT_TRUE(session->waitFor("No prior data to compare")) << session->screen();
  session->keys("Enter");
  ASSERT_TRUE(session->waitFor("1 of 1")) << session->screen();
  session->keys("Enter");
  ASSERT_TRUE(session->waitFor("Logged Changes")) << session->screen();
  EXPECT_EQ(program.workFiles().size(), 2u);  // the change file and the history
  int pid = session->programPid();
  ASSERT_GT(pid, 0);
  runCommand("kill -HUP " + std::to_string(pid));
  ASSERT_TRUE(session->waitGone("Logged Changes")) << session->screen();
  EXPECT_EQ(program.workFiles(), std::vector<std::string>{});

  session->line("./m");
  ASSERT_TRUE(session->waitFor("F10 Menu")) << session->screen();
  session->keys("M-l");
  session->keys("Down");
  session->keys("Enter");
  ASSERT_TRUE(session->waitFor("Choose a MURA Log")) << session->screen();
  chooseLog("MURAC.LOG");
  ASSERT_TRUE(session->waitFor("%FREE")) << session->screen();
  EXPECT_EQ(program.workFiles().size(), 1u);  // the summary
  pid = session->programPid();
  ASSERT_GT(pid, 0);
  runCommand("kill -TERM " + std::to_string(pid));
  ASSERT_TRUE(session->waitGone("%FREE")) << session->screen();
  EXPECT_EQ(program.workFiles(), std::vector<std::string>{});
}

}  // namespace
}  // namespace mura::testing

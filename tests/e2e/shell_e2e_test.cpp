// The real program through its launcher in tmux: the first screen, the menus, the help, the manual,
// the OS shell, the About box, and the terminal given back intact on Quit.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "tmux_session.h"

namespace mura::testing {
namespace {

constexpr const char* menuBar = " Start  Log  Directory  Graph  Print  Exit  Help";

class ShellEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_TRUE(program.complete()) << "the program folder is not built";
    drives.makeDir("c/docs");
    drives.writeFile("c/docs/a.txt", "a");
    session = std::make_unique<TmuxSession>(
        std::vector<std::string>{"MURA_DRIVES=C=" + (drives / "c"), "SHELL=/bin/sh", "COMSPEC=/bin/sh"});
  }

  // Starts the program in its folder and waits for its first screen.
  void start() {
    session->line("cd " + shellQuoted(program.path()) + " && ./m");
    ASSERT_TRUE(session->waitFor("F10 Menu")) << session->screen();
  }
  // Quits with Alt-Q and waits for the shell's prompt.
  void quit() {
    session->keys("M-q");
    ASSERT_TRUE(session->waitGone("F10 Menu")) << session->screen();
  }
  std::string row(int y) {
    const auto r = session->rows();
    return y < static_cast<int>(r.size()) ? r[y] : std::string();
  }

  ProgramFolder program;
  TempDir drives;
  std::unique_ptr<TmuxSession> session;
};

TEST_F(ShellEndToEnd, FirstScreenMenusAndQuitGiveTheTerminalBack) {
  start();
  EXPECT_NE(row(0).find(menuBar), std::string::npos) << row(0);
  EXPECT_NE(row(24).find("F10 Menu"), std::string::npos) << row(24);
  // The desktop picture: the field and the figure in shades.
  EXPECT_NE(row(2).find("\u2592"), std::string::npos) << row(2);
  EXPECT_NE(session->screen().find("\u2593"), std::string::npos);

  session->keys("F10");
  session->keys("Down");
  EXPECT_TRUE(session->waitFor("Analyze drives")) << session->screen();
  session->keys("Escape");
  session->keys("Escape");
  EXPECT_TRUE(session->waitGone("Analyze drives"));

  session->keys("M-x");
  EXPECT_TRUE(session->waitFor("Alt-Q")) << session->screen();
  EXPECT_TRUE(session->waitFor("OS Shell"));
  session->keys("Escape");
  EXPECT_TRUE(session->waitGone("Alt-Q"));

  quit();
  // The shell has its terminal back: line editing and echo as before, and terminfo works.
  session->line("stty -a | tr ' ;' '\\n\\n' | grep -c -x -e echo -e icanon; tput cols");
  EXPECT_TRUE(session->waitFor("\n2\n80")) << session->screen();
}

TEST_F(ShellEndToEnd, HelpManualShellAndAbout) {
  start();
  // Help: a blank page until More, then the first page.
  session->keys("F1");
  ASSERT_TRUE(session->waitFor("For more information about MURA")) << session->screen();
  EXPECT_EQ(session->screen().find("Help not available"), std::string::npos);
  const std::string beforeMore = session->screen();
  session->keys("m");
  session->waitFor("Done");
  EXPECT_NE(session->screen(), beforeMore) << session->screen();
  session->keys("Escape");
  EXPECT_TRUE(session->waitGone("For more information about MURA"));

  session->keys("M-m");
  EXPECT_TRUE(session->waitFor("MURA.MAN")) << session->screen();
  session->keys("Escape");
  EXPECT_TRUE(session->waitGone("MURA.MAN"));

  // The shell: the screen is given back, cd elsewhere, exit, and the same screen returns.
  const std::string desk = session->screen();
  session->keys("M-o");
  ASSERT_TRUE(session->waitFor("Type exit to return...")) << session->screen();
  session->line("cd /tmp");
  session->line("exit");
  ASSERT_TRUE(session->waitFor("F10 Menu")) << session->screen();
  EXPECT_EQ(session->screen(), desk);
  // Back in its own folder: the help file is found again.
  session->keys("F1");
  ASSERT_TRUE(session->waitFor("For more information about MURA")) << session->screen();
  EXPECT_EQ(session->screen().find("Help not available"), std::string::npos);
  session->keys("Escape");
  EXPECT_TRUE(session->waitGone("For more information about MURA"));

  // About closes on Enter, Esc and OK.
  for (const char* close : {"Enter", "Escape", "o"}) {
    // The Start menu by its letter; About is its last item.
    session->keys("M-s");
    session->keys("End");
    session->keys("Enter");
    ASSERT_TRUE(session->waitFor("About MURA")) << close << "\n" << session->screen();
    session->keys(close);
    EXPECT_TRUE(session->waitGone("About MURA")) << close;
  }
  quit();
}

// A damaged log ends the program through the fatal error box: exit status 1, terminal intact.
TEST_F(ShellEndToEnd, FatalErrorEndsWithStatusOneAndGivesTheTerminalBack) {
  ASSERT_TRUE(
      std::filesystem::copy_file(drives.writeFile("bad.log", "this is not a log\n"), program / "MURAC.LOG"));
  session->line("cd " + shellQuoted(program.path()) + " && ./m; echo status=$?");
  ASSERT_TRUE(session->waitFor("F10 Menu")) << session->screen();
  session->keys("M-l");
  session->keys("Down");
  session->keys("Enter");
  ASSERT_TRUE(session->waitFor("Choose a MURA Log")) << session->screen();
  session->type("MURAC.LOG");
  session->keys("Enter");
  ASSERT_TRUE(session->waitFor("Error")) << session->screen();
  EXPECT_TRUE(session->waitFor("QLR")) << session->screen();
  session->keys("Enter");
  ASSERT_TRUE(session->waitFor("status=1")) << session->screen();
  EXPECT_EQ(session->screen().find("F10 Menu"), std::string::npos);
  session->line("stty -a | tr ' ;' '\\n\\n' | grep -c -x -e echo -e icanon; tput cols");
  EXPECT_TRUE(session->waitFor("\n2\n80")) << session->screen();
}

// Ended by a signal, the program still gives the terminal back.
TEST_F(ShellEndToEnd, SignalGivesTheTerminalBack) {
  session->line("cd " + shellQuoted(program.path()) + " && ./m; echo status=$?");
  ASSERT_TRUE(session->waitFor("F10 Menu")) << session->screen();
  const int pid = session->programPid();
  ASSERT_GT(pid, 0);
  runCommand("kill -TERM " + std::to_string(pid));
  ASSERT_TRUE(session->waitFor("status=143")) << session->screen();
  session->line("stty -a | tr ' ;' '\\n\\n' | grep -c -x -e echo -e icanon; tput cols");
  EXPECT_TRUE(session->waitFor("\n2\n80")) << session->screen();
}

}  // namespace
}  // namespace mura::testing

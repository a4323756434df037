// The program refuses to start without its launcher's token, and never touches the terminal then.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>

#include "support/temp_dir.h"
#include "tmux_session.h"

namespace mura::testing {
namespace {

// The token as the launcher passes it: exec ./mura 'TOKEN' "$@".
std::string launcherToken() {
  std::ifstream in(std::string(MURA_DIST_DIR) + "/m");
  std::stringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  const std::string marker = "./mura '";
  const auto at = s.find(marker);
  if (at == std::string::npos) return {};
  const auto start = at + marker.size();
  return s.substr(start, s.find('\'', start) - start);
}

TEST(Launch, RefusedWithoutTheToken) {
  const std::string token = launcherToken();
  ASSERT_EQ(token.size(), 10u);
  std::string otherCase = token;
  for (char& c : otherCase)
    c = std::isupper(static_cast<unsigned char>(c)) ? std::tolower(c) : std::toupper(c);

  const std::string mura = std::string(MURA_DIST_DIR) + "/mura";
  TempDir scratch;
  for (const std::string& arguments :
       {std::string(), shellQuoted(otherCase), shellQuoted(token + "x"), shellQuoted(token.substr(0, 9))}) {
    int status = 0;
    runCommand(shellQuoted(mura) + " " + arguments + " >" + shellQuoted(scratch / "out") + " 2>" +
                   shellQuoted(scratch / "err") + " </dev/null",
               &status);
    EXPECT_EQ(status, 1) << arguments;
    EXPECT_EQ(scratch.readFile("err"), "Type M to start MURA\n") << arguments;
    EXPECT_EQ(scratch.readFile("out"), "") << arguments;
  }
}

// Without a screen to draw on the program ends at once with the reason, instead of waiting for keys
// that never come: input from a file, no TERM, a terminal that cannot address the cursor.
TEST(Launch, RefusedWithoutAUsableTerminal) {
  const std::string launcher = shellQuoted(std::string(MURA_DIST_DIR) + "/m");
  TempDir scratch;
  const struct {
    const char* environment;
    const char* reason;
  } noInput[] = {{"TERM=xterm", "standard input is not a terminal"},
                 {"TERM=dumb", "standard input is not a terminal"}};
  for (const auto& c : noInput) {
    int status = 0;
    runCommand(std::string("env ") + c.environment + " timeout 10 " + launcher + " </dev/null >" +
                   shellQuoted(scratch / "out") + " 2>" + shellQuoted(scratch / "err"),
               &status);
    EXPECT_EQ(status, 1) << c.environment;  // 124 would be the time-out of a program that waits on
    EXPECT_EQ(scratch.readFile("err"), std::string("The screen cannot be used: ") + c.reason + "\n");
  }

  if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession session;
  const struct {
    const char* environment;
    const char* reason;
  } atATerminal[] = {{"TERM=dumb", "the terminal (TERM) cannot move the cursor"},
                     {"-u TERM", "TERM is not set"}};
  int run = 0;
  for (const auto& c : atATerminal) {
    const std::string marker = "run" + std::to_string(++run);
    session.line(std::string("clear; env ") + c.environment + " " + launcher + "; echo \"" + marker +
                 " $?\"");
    EXPECT_TRUE(session.waitFor(marker + " 1")) << session.screen();
    EXPECT_NE(session.screen().find(std::string("The screen cannot be used: ") + c.reason), std::string::npos)
        << session.screen();
  }
}

}  // namespace
}  // namespace mura::testing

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

}  // namespace
}  // namespace mura::testing

// mura-cli's command line: every command's own help, the listing of every command and option, the
// version of both programs, and wrong calls that all end alike.
#include <gtest/gtest.h>

#include <fstream>
#include <string_view>

#include "cli_fixture.h"

namespace mura::testing {
namespace {

// Read without std::regex, whose inlined code GCC's sanitizer build warns about as uninitialized.
std::string projectVersion() {
  std::ifstream in(std::string(MURA_SOURCE_DIR) + "/CMakeLists.txt");
  std::string text((std::istreambuf_iterator<char>(in)), {});
  constexpr std::string_view head = "project(mura VERSION ";
  const std::size_t at = text.find(head);
  EXPECT_NE(at, std::string::npos);
  if (at == std::string::npos) return {};
  const std::size_t from = at + head.size();
  return text.substr(from, text.find_first_not_of("0123456789.", from) - from);
}

TEST_F(Cli, EveryCommandHasItsHelpAndTheListingNamesEveryOption) {
  ASSERT_EQ(run("--help"), 0);
  const std::string listing = output();
  for (const std::string command : {"analyze", "summary", "dirs", "print", "history", "graph", "growth",
                                    "drives", "forget", "move", "metrics"}) {
    SCOPED_TRACE(command);
    ASSERT_EQ(run(command + " --help"), 0) << errors();
    const std::string help = output();
    const auto at = help.find("usage: mura-cli " + command);
    ASSERT_NE(at, std::string::npos) << help;
    // The command's usage line is its line in the listing: every option is named there.
    const std::string usage = help.substr(at + 16, help.find('\n', at) - at - 16);
    EXPECT_NE(listing.find("\n  " + usage + "\n"), std::string::npos) << usage;
  }
  for (const std::string option : {"--changes", "--quiet", "--exit-code", "--metrics FILE", "--output FILE",
                                   "--subtree", "--since DATE", "--top N"})
    EXPECT_NE(listing.find(option), std::string::npos) << option;
  // Without a command: the listing on standard error, a wrong call.
  EXPECT_EQ(run(""), 2);
  EXPECT_NE(errors().find("usage: mura-cli COMMAND"), std::string::npos);
}

TEST_F(Cli, BothProgramsSayTheirVersion) {
  const std::string version = projectVersion();
  ASSERT_EQ(run("--version"), 0);
  EXPECT_EQ(output(), "mura-cli " + version + "\n");
  const std::string mura = std::string(MURA_DIST_DIR) + "/mura";
  if (!fs::exists(mura)) GTEST_SKIP() << "mura is not built";
  // Without the launch token too, and at once: the screen is not started.
  for (const std::string arguments : {" --version", " mUrA-7Kq2z --version"}) {
    const std::string command = mura + arguments + " >" + data + "/stdout.txt 2>&1 </dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << arguments;
    EXPECT_EQ(output(), "mura " + version + "\n");
  }
}

TEST_F(Cli, WrongCallsNameTheProblemAndTheUsage) {
  const struct {
    const char* call;
    const char* problem;
  } cases[] = {
      {"frob", "mura-cli: unknown command frob\n"},
      {"--frob", "mura-cli: unknown option --frob\n"},
      {"summary", "mura-cli: LOG is required\n"},
      {"summary A.LOG B.LOG", "mura-cli: too many arguments: B.LOG\n"},
      {"print A.LOG --last", "mura-cli: --last needs a value\n"},
      {"print A.LOG --last=-1", "mura-cli: --last: -1: not a number of records\n"},
      {"growth A.LOG --top 0", "mura-cli: --top: 0: not a number of rows\n"},
      {"dirs A.LOG", "mura-cli: --by is required\n"},
      {"dirs A.LOG --by=size", "mura-cli: --by: size: not files or bytes\n"},
      {"graph A.LOG free 0", "mura-cli: WIDTH: Value 0 not in range 1 to 10000\n"},
      {"graph A.LOG load", "mura-cli: SERIES: load: not free, files or dirs\n"},
      {"forget CD", "mura-cli: LETTER: CD: not a drive letter (C to Z)\n"},
      {"analyze C --format xml", "mura-cli: --format: xml: not text, tsv, json or ndjson\n"},
      {"summary A.LOG --format ndjson", "mura-cli: --format: ndjson: not text, tsv or json\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    EXPECT_EQ(run(c.call), 2);
    const std::string text = errors();
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), c.problem);
    EXPECT_NE(text.find("\nusage: mura-cli "), std::string::npos) << text;
    EXPECT_EQ(output(), "");
  }
}

}  // namespace
}  // namespace mura::testing

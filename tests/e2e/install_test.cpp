// An install into a temporary prefix works from there: mura-cli analyzes and reports in the data
// folder the launchers choose, and the full-screen launcher refuses to run without a terminal.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace mura::testing {
namespace {

namespace fs = std::filesystem;

class Install : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(std::string(MURA_DIST_DIR) + "/mura-cli") ||
        !fs::exists(std::string(MURA_DIST_DIR) + "/mura"))
      GTEST_SKIP() << "the programs are not built";
    prefix = temp.makeDir("prefix");
    home = temp.makeDir("home");
    tree = temp.makeDir("tree");
    temp.writeFile("tree/a/notes.txt", "notes");
    ASSERT_EQ(
        shell("cmake --install '" + std::string(MURA_BINARY_DIR) + "' --prefix '" + prefix + "' >/dev/null"),
        0)
        << errors();
  }
  // Runs the command with a clean environment for the data folder; returns the exit status.
  int shell(const std::string& command, const std::string& environment = "") {
    const std::string full = "cd '" + temp.path() + "' && env -u MURA_HOME -u XDG_DATA_HOME HOME='" + home +
                             "' MURA_DRIVES=C='" + tree + "' " + environment + " " + command + " >'" +
                             temp.path() + "/out.txt' 2>'" + temp.path() + "/err.txt' </dev/null";
    const int status = std::system(full.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string output() const { return temp.readFile("out.txt"); }
  std::string errors() const { return temp.readFile("err.txt"); }

  TempDir temp;
  std::string prefix, home, tree;
};

TEST_F(Install, RunsFromThePrefixWithItsOwnDataFolder) {
  for (const char* file : {"bin/mura", "bin/mura-cli", "libexec/mura/mura", "libexec/mura/mura-cli",
                           "share/mura/mura.ann", "share/mura/MURA.MAN", "share/man/man1/mura.1",
                           "share/man/man1/mura-cli.1", "share/doc/mura/examples/systemd/mura-analyze.timer"})
    EXPECT_TRUE(fs::exists(prefix + "/" + file)) << file;

  const std::string cli = prefix + "/bin/mura-cli";
  const std::string data = home + "/.local/share/mura";
  // Asking for the version starts nothing and makes no data folder; both name the same one.
  std::string versions;
  for (const std::string program : {"mura", "mura-cli"}) {
    ASSERT_EQ(shell(prefix + "/bin/" + program + " --version"), 0) << errors();
    ASSERT_EQ(output().rfind(program + " ", 0), 0u) << output();
    versions += output().substr(program.size()) + "|";
    EXPECT_FALSE(fs::exists(data)) << program;
  }
  EXPECT_EQ(versions.substr(0, versions.size() / 2), versions.substr(versions.size() / 2)) << versions;
  ASSERT_EQ(shell(cli + " analyze C"), 0) << errors();
  EXPECT_EQ(output(),
            "C: " + tree + ": analyzed, 0 new, 0 absent, 0 re-dated, 0 resized, 1 files, 2 directories\n");
  EXPECT_TRUE(fs::exists(data + "/MURAC.LOG"));

  // A bare log name is found in the data folder from anywhere.
  ASSERT_EQ(shell(cli + " summary MURAC.LOG --format json"), 0) << errors();
  const auto summary = nlohmann::json::parse(output());
  EXPECT_EQ(summary["log"], data + "/MURAC.LOG");
  ASSERT_EQ(summary["records"].size(), 1u);
  EXPECT_EQ(summary["records"][0]["files"], 1);

  // Through a link to the launcher, as from a bin folder of one's own.
  fs::create_symlink(cli, temp.path() + "/mura-cli-link");
  ASSERT_EQ(shell("./mura-cli-link summary MURAC.LOG --format tsv"), 0) << errors();
  EXPECT_EQ(output().substr(0, 7), "record\t");

  // XDG_DATA_HOME, then MURA_HOME, choose the folder instead.
  ASSERT_EQ(shell(cli + " analyze C", "XDG_DATA_HOME='" + temp.path() + "/xdg'"), 0) << errors();
  EXPECT_TRUE(fs::exists(temp.path() + "/xdg/mura/MURAC.LOG"));
  ASSERT_EQ(shell(cli + " analyze C", "XDG_DATA_HOME=/nowhere MURA_HOME='" + temp.path() + "/own'"), 0)
      << errors();
  EXPECT_TRUE(fs::exists(temp.path() + "/own/MURAC.LOG"));

  // Asked for help, the launcher answers instead of starting the program with "--help" as letters.
  EXPECT_EQ(shell(prefix + "/bin/mura --help"), 0);
  EXPECT_EQ(output().rfind("usage: mura [LETTERS]\n", 0), 0u) << output();

  // Without a terminal the full-screen program refuses; the help file and manual are there for it.
  EXPECT_EQ(shell(prefix + "/bin/mura"), 1);
  EXPECT_NE(errors().find("not a terminal"), std::string::npos) << errors();
  EXPECT_EQ(output(), "");
  EXPECT_TRUE(fs::exists(data + "/mura.ann"));
  EXPECT_TRUE(fs::exists(data + "/MURA.MAN"));
}

// Under any umask the launcher makes the data folder for its owner alone, and the programs refuse one
// that others can write in.
TEST_F(Install, TheDataFolderIsMadeForItsOwnerAlone) {
  const std::string cli = prefix + "/bin/mura-cli";
  ASSERT_EQ(shell("sh -c 'umask 000 && exec " + cli + " analyze C'"), 0) << errors();
  const std::string data = home + "/.local/share/mura";
  EXPECT_EQ(fs::status(data).permissions(), fs::perms::owner_all);
  EXPECT_EQ(fs::status(data + "/MURAC.LOG").permissions(), fs::perms::owner_read | fs::perms::owner_write);
  // The folders above it are made as usual.
  EXPECT_EQ(fs::status(home + "/.local/share").permissions() & fs::perms::group_read, fs::perms::group_read);

  fs::permissions(data, fs::perms::all);
  const std::string problem = "the data folder " + data +
                              " (mode 0777) may be written by every user; make it yours alone: chmod 700 " +
                              data;
  EXPECT_EQ(shell(cli + " analyze C"), 1);
  EXPECT_EQ(errors(), "mura-cli: " + problem + "\n");
  // The full-screen program says so before it looks for a terminal.
  EXPECT_EQ(shell(prefix + "/bin/mura"), 1);
  EXPECT_EQ(errors(), "mura: " + problem + "\n");
}

}  // namespace
}  // namespace mura::testing

// Readers of one log at once, and beside an analysis of its drive: mura-cli run as a program from a
// copy in a program folder of its own. Every run's work files are its own, so none breaks another.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "cli_fixture.h"

namespace mura::testing {
namespace {

class ConcurrentReaders : public Cli {
 public:
  void SetUp() override {
    Cli::SetUp();
    if (IsSkipped()) return;
    for (int d = 0; d < 30; ++d) file("d" + std::to_string(d) + "/f", 1);
    ASSERT_EQ(shell("./mura-cli analyze C >/dev/null"), 0);
    dir("more/sub");
    // A second later, so that the graph has two dates to spread its points over.
    ASSERT_EQ(shell("sleep 1.1 && ./mura-cli analyze C >/dev/null"), 0);
  }
  // Runs the script in the program folder with drive C: mapped to the tree; its exit status.
  int shell(const std::string& script) {
    const std::string command =
        "cd '" + data + "' && export MURA_DRIVES=C='" + tree + "' TZ=UTC && " + script;
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
};

// Each loop runs its command 100 times and notes every run whose exit status or output is not the
// one a run alone gives.
constexpr char loop[] =
    "loop() { for i in $(seq 100); do ./mura-cli $2 >out.$1 2>&1; s=$?; "
    "if [ $s != 0 ] || ! cmp -s out.$1 $1.expected; then echo \"$1 run $i: exit $s\"; cat out.$1; fi; "
    "done; }; ";

TEST_F(ConcurrentReaders, TwoGraphLoopsNeverFailNorComeOutEmpty) {
  ASSERT_EQ(shell("./mura-cli graph MURAC.LOG dirs >a.expected && cp a.expected b.expected"), 0);
  ASSERT_NE(dataFile("a.expected").find('*'), std::string::npos);
  ASSERT_EQ(shell(std::string(loop) +
                  "loop a 'graph MURAC.LOG dirs' >a.failed & loop b 'graph MURAC.LOG dirs' >b.failed & wait"),
            0);
  EXPECT_EQ(dataFile("a.failed"), "");
  EXPECT_EQ(dataFile("b.failed"), "");
  EXPECT_EQ(temp.workFiles(), std::vector<std::string>{});
  for (const auto& entry : fs::directory_iterator(data))
    EXPECT_FALSE(entry.path().extension() == ".GRF" || entry.path().extension() == ".tmp") << entry.path();
}

// Readers beside a run of analyses of their drive: each reads the log as it finds it and none fails;
// the analyses lose no record.
TEST_F(ConcurrentReaders, ReadersBesideAnalysesNeverFail) {
  // runs COMMAND TIMES BEFORE: each run after the step BEFORE, given the run's number.
  const std::string runs =
      "runs() { for i in $(seq $2); do $3 $i; ./mura-cli $1 >out.$$ 2>&1 || { echo \"$1 run $i: exit $?\"; "
      "cat out.$$; }; done; }; change() { touch \"$TREE/d$(($1 % 30))/new$1\"; }; TREE='" +
      tree + "'; ";
  ASSERT_EQ(
      shell(runs +
            "runs 'analyze C' 30 change >analyze.failed & runs 'graph MURAC.LOG files' 100 : >graph.failed & "
            "runs 'summary MURAC.LOG' 100 : >summary.failed & runs 'print MURAC.LOG' 100 : >print.failed & "
            "wait"),
      0);
  for (const char* failed : {"analyze.failed", "graph.failed", "summary.failed", "print.failed"})
    EXPECT_EQ(dataFile(failed), "") << failed;
  EXPECT_EQ(records(log()).size(), 32u);
  EXPECT_EQ(temp.workFiles(), std::vector<std::string>{});
}

}  // namespace
}  // namespace mura::testing

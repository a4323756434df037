// The report commands end to end on the headless screen: the log prompt, the report shown or handed
// to the print destination, and no temporary file left behind.
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/app_commands.h"
#include "app/commands/commands.h"
#include "app/dialogs/print_destination_dialog.h"
#include "app_screen.h"
#include "reports/log_fixture.h"
#include "tv/platform/keys.h"

namespace mura::testing {
namespace {

class ReportCommands : public AppScreen {
 protected:
  void SetUp() override {
    AppScreen::SetUp();
    useUtc();
    FixtureRecord first;
    first.time = 700000000;
    FixtureRecord second = first;
    second.time = 700086400;
    second.changes = {"A    \\DOS\\NEW.TXT </n>"};
    folder.writeFile("MURAC.LOG", logBytes(2, {first, second}));
    folder.writeFile("MURAC.PTH", pathListBytes(1, {{"C:\\", 3, 100000, 19}}));
  }
  void chooseLog() {
    screen->pushText("MURAC.LOG");
    screen->pushKey(kbEnter);
  }
  // The report in the viewer: what it shows, then closed.
  void expectViewed(const std::string& title, const std::string& text) {
    later([this, title, text] {
      EXPECT_TRUE(shows(title)) << title;
      EXPECT_TRUE(shows(text)) << text;
    });
    screen->pushKey(kbEsc);
  }
  // The print destination: to a file, then closed.
  void printToFile(const std::string& name) {
    later([this] { command(cmPrintFile); });
    screen->pushKey(kbEnter);
    screen->pushText(name);
    screen->pushKey(kbEnter);
    later([this, name] { EXPECT_TRUE(shows("Finished printing to " + name)); });
    screen->pushKey(kbEnter);
    screen->pushKey(kbEsc);
  }
  // Only the log's own files and the printouts are left.
  void expectNoTemporaryFiles() {
    for (const std::string& name : folder.names())
      EXPECT_TRUE(name.starts_with("MURAC.") || name.ends_with(".txt")) << name;
  }
};

TEST_F(ReportCommands, LogSummaryIsShownUnderTheLogsName) {
  later([] { logSummaryCommand(); });
  chooseLog();
  expectViewed("MURAC.LOG", "%FREE");
  run();
  expectNoTemporaryFiles();
}

TEST_F(ReportCommands, DirectorySummariesInBothOrdersAndBySubtrees) {
  later([] { directorySummaryCommand(2); });
  chooseLog();
  expectViewed("MURAC.LOG", "FILES    BYTES  PATH");
  later([] { directorySummaryCommand(1); });
  chooseLog();
  expectViewed("MURAC.LOG", "   100000     3  C:\\");
  later([] { subtreeSummaryCommand(); });
  chooseLog();
  expectViewed("MURAC.LOG", "         100000   97.7 KiB          3  C:\\");
  run();
  expectNoTemporaryFiles();
}

TEST_F(ReportCommands, PrintoutsGoToTheNamedFile) {
  later([] { printLogCommand(); });
  chooseLog();
  printToFile("log.txt");
  later([] { printLogSummaryCommand(); });
  chooseLog();
  printToFile("summary.txt");
  later([] { printPathSummaryCommand(); });
  chooseLog();
  printToFile("paths.txt");
  run();
  expectNoTemporaryFiles();
  EXPECT_NE(folder.readFile("log.txt").find("\\DOS\\NEW.TXT   new\r\n"), std::string::npos);
  EXPECT_EQ(folder.readFile("summary.txt").find("           DATE"), 0u);
  EXPECT_EQ(folder.readFile("paths.txt"), "FILES    BYTES  PATH\r\n    3   100000  C:\\\r\n");
}

TEST_F(ReportCommands, TemporaryFileThatCannotBeMadeIsReported) {
  // A current folder that is gone takes no file at all, not even for root.
  const std::string gone = folder.makeDir("gone");
  ASSERT_EQ(chdir(gone.c_str()), 0);
  ASSERT_EQ(rmdir(gone.c_str()), 0);
  for (auto handler : {&logSummaryCommand, &printLogCommand}) {
    later([handler] { handler(); });
    screen->pushText(folder / "MURAC.LOG");
    screen->pushKey(kbEnter);
    later([this] { EXPECT_TRUE(shows("File error")); });
    screen->pushKey(kbEnter);
  }
  later([this] { EXPECT_FALSE(shows("Print To")); });
  run();
}

// Every way a report can fail, fatal stops included, leaves the folder as it was: each case runs in a
// child, which tells the first box it saw and closes it.
TEST_F(ReportCommands, FailingReportsLeaveNoWorkFileBehind) {
  FixtureRecord one;
  one.time = 700000000;
  one.changes = {"A    \\DOS\\NEW.TXT </n>"};
  FixtureRecord two = one;
  two.time += 86400;
  FixtureRecord undated = one;
  undated.time = 0;
  FixtureRecord tooLong = two;  // longer than any change line an analysis writes
  tooLong.changes = {"A    \\" + std::string(1100, 'x') + " </n>", "A    \\B </n>"};
  const struct {
    const char* what;
    std::string log;
    void (*command)();
    const char* firstBox;
  } cases[] = {
      {"print log, head count too high", logBytes(3, {one, two}), [] { printLogCommand(); }, "GoR 003"},
      {"log summary, head count too low", logBytes(1, {one, two}), [] { logSummaryCommand(); },
       "Corrupt log!"},
      {"log detail, unreadable record", logBytes(3, {one, two}), [] { logDetailCommand(1, 1); },
       "Cannot read files"},
      {"log detail, record too long to sort", logBytes(2, {one, tooLong}), [] { logDetailCommand(1, 1); },
       "Record too long"},
      {"graph, date out of range", logBytes(2, {undated, two}), [] { graphCommand(0, "Bytes Free"); },
       "Date out of range"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The reader's index files are the log's own, made again for each log.
    const auto withoutIndex = [this] {
      std::vector<std::string> names;
      for (const std::string& name : folder.names())
        if (name != "MURAC.LRC" && name != "MURAC.LRW") names.push_back(name);
      return names;
    };
    std::remove((folder / "MURAC.LRC").c_str());
    std::remove((folder / "MURAC.LRW").c_str());
    folder.writeFile("MURAC.LOG", c.log);
    const std::vector<std::string> before = withoutIndex();
    EXPECT_EXIT(
        {
          later(c.command);
          chooseLog();
          later([&] {
            if (shows(c.firstBox)) std::fprintf(stderr, "box: %s\n", c.firstBox);
          });
          for (ushort key : {kbEnter, kbEnter, kbEsc, kbEsc}) screen->pushKey(key);
          run();
          std::exit(1);
        },
        ::testing::ExitedWithCode(1), std::string("box: ") + c.firstBox);
    EXPECT_EQ(withoutIndex(), before);
  }
}

// A signal while a report or a history is on the screen: the program ends by the signal, and its work
// files go with it.
TEST_F(ReportCommands, SignalWhileAReportIsOpenLeavesNoWorkFile) {
  const std::vector<std::string> before = folder.names();
  const struct {
    int signal;
    void (*command)();
    std::vector<ushort> keys;  // after the log is chosen
    const char* shown;
  } cases[] = {
      {SIGTERM, [] { logSummaryCommand(); }, {}, "%FREE"},
      {SIGHUP, [] { logSummaryCommand(); }, {}, "%FREE"},
      {SIGTERM, [] { logDetailCommand(1, 1); }, {kbEnter}, "Logged Changes"},
      {SIGHUP, [] { logDetailCommand(1, 1); }, {kbEnter}, "Logged Changes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EXIT(
        {
          later(c.command);
          chooseLog();
          for (ushort key : c.keys) screen->pushKey(key);
          later([&] {
            if (!shows(c.shown) || folder.workFiles().empty()) std::exit(3);
            std::raise(c.signal);
          });
          run();
          std::exit(4);
        },
        ::testing::KilledBySignal(c.signal), "");
    std::vector<std::string> after;
    for (const std::string& name : folder.names())
      if (!name.starts_with("MURAC.LR")) after.push_back(name);
    EXPECT_EQ(after, before);
  }
}

TEST_F(ReportCommands, CancelledPromptDoesNothing) {
  later([] { logSummaryCommand(); });
  screen->pushKey(kbEsc);
  later([] { printLogCommand(); });
  screen->pushKey(kbEsc);
  run();
  expectNoTemporaryFiles();
}

}  // namespace
}  // namespace mura::testing

// The report commands end to end on the headless screen: the log prompt, the report shown or handed
// to the print destination, and no temporary file left behind.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "app/app_commands.h"
#include "app/commands/commands.h"
#include "app/dialogs/print_destination_dialog.h"
#include "app_screen.h"
#include "reports/log_fixture.h"
#include "tv/keys.h"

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

TEST_F(ReportCommands, DirectorySummariesInBothOrders) {
  later([] { directorySummaryCommand(2); });
  chooseLog();
  expectViewed("MURAC.LOG", "FILES    BYTES  PATH");
  later([] { directorySummaryCommand(1); });
  chooseLog();
  expectViewed("MURAC.LOG", "   100000     3  C:\\");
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

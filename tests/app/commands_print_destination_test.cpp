// The print destination dialog: to a file, to the print command, and its failures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "app/dialogs/print_destination_dialog.h"
#include "app_screen.h"
#include "tv/platform/keys.h"

namespace mura::testing {
namespace {

// A report stream is handed to the print destination dialog, and the script answers the boxes that
// follow. Each helper only queues its steps, so a test reads as the order of the boxes and nothing
// happens before run(). Results are checked in the files written and in the texts on the screen.
class PrintDestination : public AppScreen {
 protected:
  void TearDown() override {
    // The environment outlives the test, so the printer command must not reach the next one.
    unsetenv("MURA_PRINTER");
    AppScreen::TearDown();
  }
  // The stream is held by reference until run() plays the script, so it must live that long.
  void open(std::istream& source) {
    later([&source] { runPrintDestination(source); });
  }
  // Records whether the text is on the screen at this point of the script.
  void expectShown(const std::string& text) {
    // The text is copied into the callback, because the caller's string may be gone when it runs.
    later([this, text] { EXPECT_TRUE(shows(text)) << text; });
  }
  // Confirms the overwrite warning, then types the name. The box with the outcome is left open for
  // the caller to check and close.
  void toFile(const std::string& name) {
    later([this] { command(cmPrintFile); });
    expectShown("This overwrites");
    screen->pushKey(kbEnter);
    expectShown("Print To File");
    screen->pushText(name);
    screen->pushKey(kbEnter);
  }

  std::istringstream report{"line 1\r\nline 2\r\n"};
};

TEST_F(PrintDestination, FileCopiesTheWholeReportEveryTime) {
  open(report);
  expectShown("Print To");
  expectShown("File");
  expectShown("Printer");
  toFile("out.txt");
  expectShown("Finished printing to out.txt");
  screen->pushKey(kbEnter);
  // A second copy still gets the whole report.
  toFile("again.txt");
  expectShown("Finished printing to again.txt");
  screen->pushKey(kbEnter);
  screen->pushKey(kbEsc);
  run();
  EXPECT_EQ(folder.readFile("out.txt"), "line 1\r\nline 2\r\n");
  EXPECT_EQ(folder.readFile("again.txt"), "line 1\r\nline 2\r\n");
}

TEST_F(PrintDestination, FileThatCannotBeCreated) {
  open(report);
  // The folders in this path don't exist, so creating the file fails whatever rights the user has.
  toFile("no/such/folder.txt");
  expectShown("Unable to open no/such/folder.txt");
  screen->pushKey(kbEnter);
  // The dialog stays open and the report is untouched.
  toFile("out.txt");
  screen->pushKey(kbEnter);
  screen->pushKey(kbEsc);
  run();
  EXPECT_EQ(folder.readFile("out.txt"), "line 1\r\nline 2\r\n");
}

TEST_F(PrintDestination, CancelInTheNameBoxWritesNothing) {
  open(report);
  later([this] { command(cmPrintFile); });
  screen->pushKey(kbEnter);
  screen->pushText("out.txt");
  // Esc closes only the name box. The destination dialog is still there and needs an Esc of its
  // own.
  screen->pushKey(kbEsc);
  expectShown("Print To");
  screen->pushKey(kbEsc);
  run();
  EXPECT_FALSE(folder.exists("out.txt"));
}

TEST_F(PrintDestination, FailedSourceGivesAWarningAndNoButtons) {
  // Opening an absent file leaves the stream failed before the dialog ever reads it.
  std::ifstream missing(folder / "missing.tmp");
  open(missing);
  expectShown("Problem with input");
  screen->pushKey(kbEnter);
  later([this] { EXPECT_FALSE(shows("Printer")); });
  screen->pushKey(kbEsc);
  run();
}

TEST_F(PrintDestination, PrinterGetsTheReport) {
  // A shell command stands in for the printer and saves its input to a file. The quotes keep a
  // folder name with blanks in one piece.
  setenv("MURA_PRINTER", ("cat > '" + (folder / "printed") + "'").c_str(), 1);
  open(report);
  later([this] { command(cmPrintPrinter); });
  expectShown("Be sure your printer is ready");
  screen->pushKey(kbEnter);
  screen->pushKey(kbEsc);
  run();
  EXPECT_EQ(folder.readFile("printed"), "line 1\r\nline 2\r\n");
}

TEST_F(PrintDestination, PrinterCancelledOrMissing) {
  setenv("MURA_PRINTER", "nolpr", 1);
  open(report);
  later([this] { command(cmPrintPrinter); });
  screen->pushKey(kbEsc);  // not ready: nothing happens
  // The same command works again, which shows that the Esc closed the question and not the dialog.
  later([this] { command(cmPrintPrinter); });
  screen->pushKey(kbEnter);
  expectShown("Unable to print");
  expectShown("'nolpr'");
  screen->pushKey(kbEnter);
  screen->pushKey(kbEsc);
  run();
}

}  // namespace
}  // namespace mura::testing

// The common prompts and messages: the file prompt, message boxes through the notices, the fatal
// stop, the low-memory answers, the About box and the manual.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/app_commands.h"
#include "app/commands/commands.h"
#include "app/common/prompt_for_file.h"
#include "app/version.h"
#include "app_screen.h"
#include "store/files.h"
#include "store/memory.h"
#include "store/notices.h"
#include "tv/data/memory.h"
#include "tv/platform/keys.h"

namespace mura::testing {
namespace {

using ShellNotices = AppScreen;

TEST_F(ShellNotices, PromptNamingAMissingFileSaysSo) {
  bool said = false, ok = true;
  std::string name;
  later([&] { ok = promptForFile(name, "mura?.log", "Choose a MURA Log"); });
  screen->pushText("nosuch.log");
  screen->pushKey(kbEnter);
  later([&] { said = shows("Can't open the file") && shows("Cancel"); });
  screen->pushKey(kbEsc);
  run();
  EXPECT_TRUE(said);
  EXPECT_FALSE(ok);
}

TEST_F(ShellNotices, PromptReturnsTheFullPathOfAnExistingFile) {
  folder.writeFile("MURAC.LOG", "x");
  bool titled = false, ok = false;
  std::string name;
  later([&] { ok = promptForFile(name, "mura?.log", "Choose a MURA Log"); });
  later([&] { titled = shows("Choose a MURA Log") && shows("MURAC.LOG"); });
  screen->pushText("MURAC.LOG");
  screen->pushKey(kbEnter);
  run();
  EXPECT_TRUE(titled);
  EXPECT_TRUE(ok);
  EXPECT_EQ(name, folder / "MURAC.LOG");
}

TEST_F(ShellNotices, PromptCancelledReturnsFalse) {
  bool ok = true;
  std::string name;
  later([&] { ok = promptForFile(name, "mura?.log", "Choose a MURA Log"); });
  screen->pushKey(kbEsc);
  run();
  EXPECT_FALSE(ok);
  EXPECT_TRUE(name.empty());
}

TEST_F(ShellNotices, PromptRefusedForMemory) {
  bool ok = true, oom = false;
  std::string name;
  later([&] {
    TVMemMgr::setExhaustedForTesting(true);
    ok = promptForFile(name, "mura?.log", "t");
  });
  later([&] { oom = shows("Very low memory"); });
  screen->pushKey(kbEnter);
  later([] { TVMemMgr::setExhaustedForTesting(false); });
  run();
  TVMemMgr::setExhaustedForTesting(false);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(oom);
}

// The machine layer's low-memory probe is the view layer's safety pool.
TEST_F(ShellNotices, MemoryLowFollowsTheSafetyPool) {
  EXPECT_FALSE(store::memoryLow());
  TVMemMgr::setExhaustedForTesting(true);
  EXPECT_TRUE(store::memoryLow());
  TVMemMgr::setExhaustedForTesting(false);
}

TEST_F(ShellNotices, MessagesAnswerWithTheButtonPressed) {
  const struct {
    NoticeKind kind;
    const char* title;
    unsigned buttons;
    ushort key;
    NoticeReply reply;
  } cases[] = {
      {NoticeKind::warning, "Warning", buttonOk, kbEnter, NoticeReply::ok},
      {NoticeKind::error, "Error", buttonOk, kbEsc, NoticeReply::cancel},
      {NoticeKind::confirmation, "Confirm", buttonYes | buttonNo, kbEnter, NoticeReply::yes},
      {NoticeKind::information, "Information", buttonOk | buttonCancel, kbEsc, NoticeReply::cancel},
  };
  for (const auto& c : cases) {
    NoticeReply reply = NoticeReply::no;
    bool titled = false;
    later([&] { reply = notices().message("\x03Something to say", c.kind, c.buttons); });
    later([&] { titled = shows(c.title) && shows("Something to say"); });
    screen->pushKey(c.key);
    screen->pushKey(kbAltQ);
    run();
    EXPECT_TRUE(titled) << c.title;
    EXPECT_EQ(reply, c.reply) << c.title;
  }
}

TEST_F(ShellNotices, LowMemoryWarning) {
  bool shown = false;
  later([&] { lowMemoryWarning(); });
  later([&] { shown = shows("Low Memory; action incomplete") && shows("Warning"); });
  screen->pushKey(kbEnter);
  run();
  EXPECT_TRUE(shown);
}

TEST_F(ShellNotices, ALongMessageIsShownWhole) {
  const std::string text =
      "\003Drive C: is now /srv/backup/small/tree, but its log was made from /home/ann/data. Erase Log to "
      "start a new history, or move the drive to the new tree: mura-cli move C";
  bool whole = false;
  later([&] { notices().message(text, NoticeKind::warning, buttonOk); });
  later([&] { whole = shows("/srv/backup/small/tree") && shows("/home/ann/data") && shows("mura-cli move C"); });
  screen->pushKey(kbEnter);
  run();
  EXPECT_TRUE(whole);
}

// The fatal stop shows its centred text in an error box, and ends the program with status 1 once
// the box is closed. The child reports what it saw on standard error.
TEST_F(ShellNotices, FatalErrorShowsTheBoxAndEndsWithStatusOne) {
  const std::string text(126, 'x');
  EXPECT_EXIT(
      {
        later([&] { notices().fatal(" 410 "); });
        later([&] {
          if (shows("Error") && shows(" 410 ")) std::fputs("box shown\n", stderr);
        });
        screen->pushKey(kbEnter);
        run();
        std::exit(7);
      },
      ::testing::ExitedWithCode(1), "box shown");
  EXPECT_EXIT(
      {
        auto countXs = [&] {
          std::size_t xs = 0;
          for (int y = 0; y < 25; ++y)
            for (char c : row(y)) xs += c == 'x';
          return xs;
        };
        std::size_t before = 0;
        later([&] {
          before = countXs();
          fatalError(text);
        });
        later([&] {
          if (countXs() - before == text.size()) std::fputs("whole text\n", stderr);
        });
        run();
        std::exit(7);
      },
      ::testing::ExitedWithCode(1), "whole text");
  // A stop that names the file and the way on shows both.
  EXPECT_EXIT(
      {
        later([&] {
          fatalError(
              "The stored tree of drive C: is damaged: MURAC.FIL is not the file its last analysis stored. To "
              "keep the log and make the next analysis a first one: Forget Tree (Log menu), or mura-cli forget C");
        });
        later([&] {
          if (shows("MURAC.FIL") && shows("Forget Tree") && shows("mura-cli forget C"))
            std::fputs("way on shown\n", stderr);
        });
        run();
        std::exit(7);
      },
      ::testing::ExitedWithCode(1), "way on shown");
}

TEST_F(ShellNotices, AboutBoxClosesOnEnterEscAndOK) {
  for (int way = 0; way < 3; ++way) {
    bool open = false, closed = false;
    later([&] { command(cmAbout); });
    later([&] {
      open = shows("About MURA") && shows("OK");
      // Product line, an empty line, then the notice lines, each on its own row and centred.
      const int product = rowOf("MURA - Disk Change Monitor");
      EXPECT_GT(product, 0);
      EXPECT_EQ(rowOf(std::string("Version ") + version + " for Linux"), product + 2);
      EXPECT_EQ(rowOf("Free software: MIT licence;"), product + 5);
      // The text area of the box centred on the desktop: columns 24 to 55.
      EXPECT_EQ(screen->text(24, product + 1, 32), std::string(32, ' '));
    });
    if (way == 0) screen->pushKey(kbEnter);
    if (way == 1) screen->pushKey(kbEsc);
    // The OK button of the box centred on the desktop: columns 34 to 44 of screen row 15.
    if (way == 2) screen->pushMouse(TPoint{38, 15}, 1, false);
    later([&] { closed = !shows("About MURA"); });
    screen->pushKey(kbAltQ);
    run();
    EXPECT_TRUE(open) << way;
    EXPECT_TRUE(closed) << way;
  }
}

TEST_F(ShellNotices, ManualMissingSaysSo) {
  bool said = false;
  later([&] { command(cmManual); });
  later([&] { said = shows("Manual not found") && shows("Error"); });
  screen->pushKey(kbEnter);
  run();
  EXPECT_TRUE(said);
}

// The shell gives the screen back and takes it again; with an interpreter that ends at once the
// program is back on the same screen, in its own folder.
TEST_F(ShellNotices, ShellComesBackToTheSameScreenAndFolder) {
  ::setenv("COMSPEC", "true", 1);
  std::string before[25], after[25];
  later([&] {
    for (int y = 0; y < 25; ++y) before[y] = row(y);
  });
  later([&] { command(cmShell); });
  later([&] {
    for (int y = 0; y < 25; ++y) after[y] = row(y);
  });
  ::testing::internal::CaptureStdout();
  run();
  const std::string out = ::testing::internal::GetCapturedStdout();
  ::unsetenv("COMSPEC");
  EXPECT_NE(out.find("Type exit to return..."), std::string::npos);
  for (int y = 0; y < 25; ++y) EXPECT_EQ(after[y], before[y]) << y;
  EXPECT_EQ(store::currentDirectory(), store::programDirectory());
}

}  // namespace
}  // namespace mura::testing

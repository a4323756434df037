/*
 * Sets up what the tests share: Fixture installs the back end and then builds App, which creates
 * the menu bar and status line through the two factory functions. A test scripts input on screen,
 * runs the application or a dialog, and reads App's recorded commands.
 */
#pragma once
// A small application on the headless back end: a menu bar, a status line with a hint per help
// context, and the standard desktop.
#include <memory>
#include <string>

#include "tv/tv.h"

namespace coretest {

constexpr ushort cmAnalyze = 105;
constexpr ushort cmAbout = 103;
constexpr ushort cmLogDetail = 135;
constexpr ushort cmShell = 150;
constexpr ushort hcDesk = 1030;

class HintStatusLine : public TStatusLine {
 public:
  using TStatusLine::TStatusLine;
  // Called with the current help context; 1004 and 1026 are the contexts of the Analyze and Quit
  // items below.
  const char* hint(ushort ctx) override {
    switch (ctx) {
      case 1004:
        return "Analyze drives";
      case 1026:
        return "Quit";
      case 1024:
        return "Choose a disk drive";
      default:
        return "";
    }
  }
};

inline TMenuBar* makeMenuBar(TRect r) {
  // The incoming rectangle is cut down to its top row; the status line keeps the bottom one.
  r.b.y = r.a.y + 1;
  // Items added with + go into the submenu named last before them, so the order of this chain is
  // the menu's structure.
  return new TMenuBar(
      r, *new TSubMenu("~S~tart", kbNoKey) + *new TMenuItem("~A~nalyze", cmAnalyze, kbAltA, 1004, "Alt-A") +
             *new TMenuItem("About", cmAbout, kbNoKey, 1003) + *new TSubMenu("~L~og", kbAltL) +
             *new TMenuItem("Log Detail", cmLogDetail, kbNoKey, 1006) + *new TSubMenu("E~x~it", kbAltX) +
             *new TMenuItem("~Q~uit", cmQuit, kbAltQ, 1026, "Alt-Q") + newLine() +
             *new TMenuItem("~O~S Shell", cmShell, kbAltO, 1027, "Alt-O"));
}

inline TStatusLine* makeStatusLine(TRect r) {
  r.a.y = r.b.y - 1;
  // On the bare desktop, context 1030 selects the F10 definition, which leaves Alt-X to the menu.
  // Lower contexts, such as an open menu's items, select the second one, where Alt-X means quit.
  return new HintStatusLine(r, *new TStatusDef(1030, 1030) + *new TStatusItem("~F10~ Menu", kbF10, cmMenu) +
                                   *new TStatusDef(0, 1029) + *new TStatusItem("  ", kbAltX, cmQuit));
}

// Records the commands that reach the application.
class App : public TApplication {
 public:
  App() : TProgInit(&makeStatusLine, &makeMenuBar, &TProgram::initDeskTop), TApplication() {
    deskTop->helpCtx = hcDesk;
  }
  void handleEvent(TEvent& e) override {
    // Recorded before the base class handles the event, since it may clear it.
    if (e.what == evCommand) commands.push_back(e.message.command);
    TApplication::handleEvent(e);
    if (e.what == evCommand) clearEvent(e);
  }
  std::vector<ushort> commands;
};

struct Fixture {
  explicit Fixture(int w = 80, int h = 25)
      : screen(installHeadlessBackend(w, h)), app(std::make_unique<App>()) {}
  ~Fixture() {
    if (app) {
      // Shut down while the object is still whole, before its destructor runs.
      app->shutDown();
      app.reset();
    }
  }
  THeadlessBackend& screen;
  std::unique_ptr<App> app;
};

}  // namespace coretest

// The commands that show a window of another layer: the log detail browser, the trend graphs, the
// help dialog and the manual.
#include <string>

#include "app/commands/commands.h"
#include "app/common/prompt_for_file.h"
#include "app/switch_menu_bar.h"
#include "browser/log_detail_window.h"
#include "graphs/graph_window.h"
#include "store/files.h"
#include "tv/app/program.h"
#include "tv/controls/message_box.h"
#include "viewer/help_dialog.h"
#include "viewer/text_viewer.h"

namespace mura {

namespace {

constexpr const char* logWildcard = "mura?.log";
constexpr const char* logTitle = "Choose a MURA Log";

// Runs a window modally on the desktop and destroys it; a window the application refuses is
// destroyed by the refusal.
void runModal(TView* window) {
  if (TProgram::application->validView(window) == nullptr) return;
  TProgram::deskTop->execView(window);
  TObject::destroy(window);
}

}  // namespace

void logDetailCommand(int emptyMenuIndex, int fullMenuIndex) {
  switchMenu(emptyMenuIndex);
  std::string logName;
  if (promptForFile(logName, logWildcard, logTitle))
    runModal(new TLogDetailWindow(TProgram::deskTop->getExtent(), logName));
  switchMenu(fullMenuIndex);
}

void graphCommand(int series, const char* title) {
  std::string logName;
  if (!promptForFile(logName, logWildcard, logTitle)) return;
  TRect bounds = TProgram::application->getExtent();
  bounds.grow(0, -1);
  bounds.move(0, -1);
  runModal(new TGraphWindow(bounds, title, logName, series));
}

void helpCommand() {
  runModal(new THelpDialog(TRect(15, 4, 65, 20), "MURA"));
}

void manualCommand() {
  if (store::fileExists("MURA.MAN"))
    viewTextFile("MURA.MAN", "MURA.MAN", false);
  else
    messageBox("\x03Manual not found", mfError | mfOKButton);
}

}  // namespace mura

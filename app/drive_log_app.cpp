/*
 * Builds the screen's three parts and routes menu commands to their handlers. The base class calls
 * the init functions through TProgInit, and handleEvent lets TApplication act first, then
 * dispatches the commands it left over. Handlers that show windows mostly run inside
 * withMenuHidden, which swaps the menu bar by index; logDetailCommand does its own swapping and is
 * called directly.
 */
#include "app/drive_log_app.h"

#include <utility>

#include "app/app_commands.h"
#include "app/commands/commands.h"
#include "app/common/program_folder.h"
#include "app/hint_status_line.h"
#include "app/picture_desktop.h"
#include "app/switch_menu_bar.h"
#include "tv/controls/menu.h"
#include "tv/controls/message_box.h"
#include "tv/platform/keys.h"

// TProgInit is a virtual base, so this most derived class must name the factories itself.
TDriveLogApp::TDriveLogApp(std::string commandLineDrives)
    : TProgInit(&TDriveLogApp::initStatusLine, &TDriveLogApp::initMenuBar, &TDriveLogApp::initDeskTop),
      commandLineDrives_(std::move(commandLineDrives)) {
  // Gives the bare desktop its own context, which selects the status line definition with the F10
  // item.
  if (deskTop != nullptr) deskTop->helpCtx = hcDeskTop;
}

TStatusLine* TDriveLogApp::initStatusLine(TRect r) {
  r.a.y = r.b.y - 1;
  // Two context ranges: the desktop's own offers F10, and the lower ones get a blank item that
  // leaves room for the hint and still ties Alt-X to cmQuit.
  return new THintStatusLine(
      r, *new TStatusDef(hcDeskTop, hcDeskTop, new TStatusItem("~F10~ Menu", kbF10, cmMenu),
                         new TStatusDef(0, hcDeskTop - 1, new TStatusItem("  ", kbAltX, cmQuit))));
}

TMenuBar* TDriveLogApp::initMenuBar(TRect r) {
  r.b.y = r.a.y + 1;
  // An item added with + joins the submenu before it, so the order of this chain decides which
  // menu holds a command. Help and the manual have hcNoContext and so no hint of their own.
  TMenu* full = new TMenu(
      *new TSubMenu("~S~tart", kbNoKey) + *new TMenuItem("~A~nalyze", cmAnalyze, kbAltA, hcAnalyze, "Alt-A") +
      *new TMenuItem("About", cmAbout, kbNoKey, hcAbout) + *new TSubMenu("~L~og", kbAltL) +
      *new TMenuItem("Log Detail", cmLogDetail, kbNoKey, hcLogDetail) +
      *new TMenuItem("Log Summary", cmLogSummary, kbNoKey, hcLogSummary) +
      *new TMenuItem("Erase Log", cmEraseLog, kbNoKey, hcEraseLog) +
      *new TMenuItem("Forget Tree", cmForgetTree, kbNoKey, hcForgetTree) + *new TSubMenu("~D~irectory", kbAltD) +
      *new TMenuItem("By Number of Files", cmDirByFiles, kbNoKey, hcDirByFiles) +
      *new TMenuItem("By File Size", cmDirByBytes, kbNoKey, hcDirByBytes) +
      *new TMenuItem("Growth", cmDirGrowth, kbNoKey, hcDirGrowth) +
      *new TMenuItem("By Subtree Size", cmDirBySubtree, kbNoKey, hcDirBySubtree) + *new TSubMenu("~G~raph", kbAltG) +
      *new TMenuItem("Free Space", cmGraphFreeSpace, kbNoKey, hcGraphFreeSpace) +
      *new TMenuItem("Total Files", cmGraphTotalFiles, kbNoKey, hcGraphTotalFiles) +
      *new TMenuItem("Total Directories", cmGraphTotalDirs, kbNoKey, hcGraphTotalDirs) +
      *new TSubMenu("~P~rint", kbAltP) + *new TMenuItem("Print Log", cmPrintLog, kbNoKey, hcPrintLog) +
      *new TMenuItem("Print Log Summary", cmPrintLogSummary, kbNoKey, hcPrintLogSummary) +
      *new TMenuItem("Print Path Summary", cmPrintPathSummary, kbNoKey, hcPrintPathSummary) +
      *new TSubMenu("E~x~it", kbAltX) + *new TMenuItem("~Q~uit", cmQuit, kbAltQ, hcQuit, "Alt-Q") +
      newLine() + *new TMenuItem("~O~S Shell", cmShell, kbAltO, hcShell, "Alt-O") +
      *new TSubMenu("~H~elp", kbAltH) + *new TMenuItem("Help", cmHelp, kbF1, hcNoContext, "F1") +
      *new TMenuItem("MURA ~M~anual", cmManual, kbAltM, hcNoContext, "Alt-M"));
  // The positions must match fullMenuIndex (0) and emptyMenuIndex (1).
  TMenu* menus[] = {full, new TMenu, nullptr};
  return new TSwitchMenuBar(r, menus, 0);
}

TDeskTop* TDriveLogApp::initDeskTop(TRect r) {
  // Leaves the top row to the menu bar and the bottom row to the status line: a screen of 25 rows
  // gives a desktop of 23, the height of the picture.
  ++r.a.y;
  --r.b.y;
  return new TPictureDeskTop(r);
}

template <typename Handler>
void TDriveLogApp::withMenuHidden(Handler handler) {
  mura::switchMenu(emptyMenuIndex);
  handler();
  mura::switchMenu(fullMenuIndex);
}

void TDriveLogApp::handleEvent(TEvent& event) {
  // Has to come before the base class, which ends the program's loop on cmQuit and clears the
  // event.
  if (event.what == evCommand && event.message.command == cmQuit) mura::restoreProgramFolder();
  TApplication::handleEvent(event);
  // An event the base class has handled comes back cleared and stops here too.
  if (event.what != evCommand) return;

  switch (event.message.command) {
    case cmAnalyze:
      mura::analyzeCommand(commandLineDrives_);
      // The user is always asked for a log to browse, also after a cancelled drive choice.
      mura::logDetailCommand(emptyMenuIndex, fullMenuIndex);
      break;
    case cmAbout:
      mura::aboutCommand();
      break;
    case cmLogDetail:
      mura::logDetailCommand(emptyMenuIndex, fullMenuIndex);
      break;
    case cmLogSummary:
      withMenuHidden([] { mura::logSummaryCommand(); });
      break;
    case cmEraseLog:
      mura::eraseLogCommand();
      break;
    case cmForgetTree:
      mura::forgetTreeCommand();
      break;
    case cmDirByFiles:
      // The argument picks the ranking: 2 for number of files, 1 for bytes.
      withMenuHidden([] { mura::directorySummaryCommand(2); });
      break;
    case cmDirByBytes:
      withMenuHidden([] { mura::directorySummaryCommand(1); });
      break;
    case cmDirGrowth:
      withMenuHidden([] { mura::growthCommand(); });
      break;
    case cmDirBySubtree:
      withMenuHidden([] { mura::subtreeSummaryCommand(); });
      break;
    case cmGraphFreeSpace:
      // The series number and the title must agree: 0 free space, 1 files, 2 directories.
      withMenuHidden([] { mura::graphCommand(0, "Bytes Free"); });
      break;
    case cmGraphTotalFiles:
      withMenuHidden([] { mura::graphCommand(1, "Total Files"); });
      break;
    case cmGraphTotalDirs:
      withMenuHidden([] { mura::graphCommand(2, "Total Directories"); });
      break;
    case cmPrintLog:
      withMenuHidden([] { mura::printLogCommand(); });
      break;
    case cmPrintLogSummary:
      withMenuHidden([] { mura::printLogSummaryCommand(); });
      break;
    case cmPrintPathSummary:
      withMenuHidden([] { mura::printPathSummaryCommand(); });
      break;
    case cmShell:
      mura::shellCommand();
      break;
    case cmHelp:
      mura::helpCommand();
      break;
    case cmManual:
      mura::manualCommand();
      break;
    default:
      break;
  }
  // Reached by the default case as well, so a command without a handler is also consumed here.
  clearEvent(event);
}

// validView calls this when memory is short and then returns null, so the commands that get null
// can simply give up without a message.
void TDriveLogApp::outOfMemory() {
  messageBox("Very low memory", mfError | mfOKButton);
}

#pragma once
// The command handlers the dispatcher calls. Each runs its command to completion (most open one modal
// window and return when it closes). The dispatcher brackets the menu-hiding ones with cmSwitchMenu;
// the Log Detail handler switches the menu itself.
#include <string>

namespace mura {

// Analyze: the command-line drive letters when the program was started with them, else asks.
void analyzeCommand(const std::string& commandLineDrives);
void eraseLogCommand();
// Forget Tree: the drive's next analysis is a first one, appended to its log.
void forgetTreeCommand();
void logSummaryCommand();
void printLogSummaryCommand();
// mode 2 ranks by number of files, mode 1 by bytes.
void directorySummaryCommand(int mode);
void printPathSummaryCommand();
// The directories that grew and shrank most since a record the user picks.
void growthCommand();
// Directory menu, By Subtree Size: every directory with everything below it, by bytes.
void subtreeSummaryCommand();
void printLogCommand();
void logDetailCommand(int emptyMenuIndex, int fullMenuIndex);
// series 0 free space, 1 total files, 2 total directories.
void graphCommand(int series, const char* title);
void helpCommand();
void manualCommand();
void shellCommand();
void aboutCommand();

// The drive chooser: "D:" for the drive picked, or the empty text.
std::string chooseDrive();

}  // namespace mura

#pragma once
// The analysis of drives: for each letter, a record appended to the drive's change log and the drive
// file and path list replaced by the ones of this run.
#include <string>
#include <string_view>

#include "analysis/drive_analysis.h"

namespace mura {

// The Analyze command's work. Letters in either case; other characters (":" and spaces), A and B and
// letters that are not drives are skipped; a letter given twice is analyzed twice. The data files are
// kept in the program's folder, which becomes the current directory. 0 when that folder cannot be
// entered, 2 when a drive was skipped because another run was analyzing it, 1 otherwise.
int analyzeDrives(std::string_view letters);
// Same, with the data files in the given folder; the current directory is left as it is.
int analyzeDrives(std::string_view letters, const std::string& dataFolder);

// One complete run for one drive ("C:"), with its data files in dataFolder ("" for the current one),
// under the drive's lock. False, after a warning, when another run holds the lock: nothing is read or
// written then.
bool analyzeDrive(DriveAnalysis& analysis, const std::string& drive, const std::string& dataFolder = {});

// Threads that read directories ahead of the analysis (0: none); the default suits the machine.
void setReadAheadThreads(unsigned threads);

}  // namespace mura

#pragma once
// The analysis of drives: for each letter, a record appended to the drive's change log and the drive
// file and path list replaced by the ones of this run.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/drive_analysis.h"
#include "analysis/drive_outcome.h"

namespace mura {

struct AnalyzeOptions {
  // A fatal error ends only the drive it happened on (the command-line companion): the user is told
  // its text, the drive's work files are removed and the next drive is analyzed. Otherwise a fatal
  // error ends the program, as the full-screen program does.
  bool fatalEndsDrive = false;
};

// The Analyze command's work. Letters in either case; other characters (":" and spaces), A and B are
// passed over; a letter given twice is analyzed twice. One outcome per letter from C to Z, in order (a
// letter that is not mapped is notPresent, without a word to the user). The data files are kept in the
// data folder (store::dataDirectory), which becomes the current directory; nullopt when that folder
// cannot be entered.
std::optional<std::vector<DriveOutcome>> analyzeDrives(std::string_view letters,
                                                       const AnalyzeOptions& options = {});
// Same, with the data files in the given folder; the current directory is left as it is.
std::optional<std::vector<DriveOutcome>> analyzeDrives(std::string_view letters, const std::string& dataFolder,
                                                       const AnalyzeOptions& options = {});

// One complete run for one drive ("C:"), with its data files in dataFolder ("" for the current one),
// under the drive's lock. Before anything is written the drive must be present (its root a searchable
// directory), not locked by another run, and the same tree as its last analysis (the drive's root
// file); otherwise the user is told why and nothing stored changes.
DriveOutcome analyzeDrive(DriveAnalysis& analysis, const std::string& drive, const std::string& dataFolder = {},
                          const AnalyzeOptions& options = {});

// Threads that read directories ahead of the analysis (0: none); the default suits the machine.
void setReadAheadThreads(unsigned threads);

}  // namespace mura

#pragma once
// What an analysis run did with one drive, for the callers that report it (the command-line companion
// prints a line per drive and sets its exit status from these). Each run of a mapped drive also
// leaves it in the drive's run outcome file (store/run_outcome_file.h).
#include <cstdint>
#include <string>
#include <vector>

namespace mura {

struct DriveOutcome {
  enum class Result {
    analyzed,         // a record was appended and the stored tree replaced
    notPresent,       // the letter is not mapped, or its root is missing or not a searchable directory
    otherTree,        // the letter now maps to another tree than the one its log was made from
    otherFileSystem,  // its root, a mount point, holds another file system than the one of its log
    unknownZone,      // the time zone of its time stamps is not known on this machine
    locked,           // another run was analyzing the drive
    fatal,            // the run stopped on a fatal error, or its log is damaged; nothing stored changed
  };
  char letter = 'C';
  std::string hostRoot;  // the tree the letter maps to ("" when unmapped)
  Result result = Result::analyzed;
  std::string message;  // the text the user was told, when the drive was not analyzed
  // The record's change lines by kind, and its totals.
  std::int64_t newFiles = 0, absentFiles = 0, redated = 0, resized = 0;
  std::int64_t files = 0, directories = 0, pathsSkipped = 0;
  // When the drive's run began (calendar seconds) and how long it took.
  std::int64_t started = 0;
  std::int64_t milliseconds = 0;
};

// "analyzed", "skipped" or "failed".
const char* outcomeWord(const DriveOutcome& outcome);
// Why: "none" (analyzed), "not_present", "other_tree", "other_file_system", "unknown_zone", "locked"
// or "error".
const char* reasonCode(const DriveOutcome& outcome);

// Exit status of a command over these drives: 0 every drive analyzed, 1 a fatal error on one, 3 a
// drive skipped (not present, another tree or file system, an unknown zone, locked). A fatal error
// outweighs a skip.
int exitStatusOf(const std::vector<DriveOutcome>& outcomes);
// Whether a drive's record logged a change line (new, absent, re-dated or resized). A first
// analysis logs none.
bool loggedChanges(const std::vector<DriveOutcome>& outcomes);

}  // namespace mura

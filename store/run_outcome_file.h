#pragma once
// The outcome of a drive's last run, kept in MURAX.RUN beside its change log: written at the end of
// every run of an analysis, whether the drive was analyzed or not, so that monitoring can tell a drive
// that is analyzed every night from one that has been skipped for a week. Text, LF line ends:
//
//   MURA Run
//   outcome analyzed            analyzed, skipped or failed
//   reason                      none, not_present, other_tree, other_file_system, unknown_zone, locked
//                               or error
//   started 1767300000          calendar seconds when the run began
//   milliseconds 5230           how long it took
//   message Drive D: is ...     what the user was told (empty when analyzed), one line
//
// It is written aside and renamed into place, so a reader finds the old outcome or the new one.
#include <cstdint>
#include <optional>
#include <string>

namespace mura::store {

struct RunOutcome {
  std::string outcome;  // analyzed, skipped, failed
  std::string reason;   // none, not_present, other_tree, other_file_system, unknown_zone, locked, error
  std::int64_t started = 0;
  std::int64_t milliseconds = 0;
  std::string message;
};

bool writeRunOutcome(const std::string& file, const RunOutcome& outcome);
// nullopt when there is no such file or it is not one.
std::optional<RunOutcome> readRunOutcome(const std::string& file);

}  // namespace mura::store

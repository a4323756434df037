#pragma once
// Repair of a change log that an analysis refuses to append to, or whose records the reports find cut
// or damaged: every whole record is kept, in order, and the head counts them; everything else (a record
// cut short, a record a number of which does not read, lines before the first record) is cut out of
// the log and kept in a copy beside it, MURAX.LOG.cut (MURAX.LOG.cut.2 and on when that exists).
//
// A record is whole when its date line and totals lines begin with their tags and their numbers read
// whole (store/log_numbers.h), it holds no line of no kind, and it ends with its directories and files
// lines, the last one ended by its line feed. The repair runs under the drive's lock, after an
// interrupted commit is finished; the new log takes the old one's place in one step, after the copy
// is on the disk, so nothing is ever lost. Both are written from the log in large blocks, never held
// whole in memory. The record indexes beside the log are removed: the next reader makes them again.
#include <cstdint>
#include <string>

namespace mura {

struct LogRepair {
  enum class Result {
    sound,     // nothing to repair: the log is as it was
    repaired,  // the log holds its whole records, the rest is in the copy
    failed,    // nothing changed; problem says why
  };
  Result result = Result::failed;
  std::uint64_t kept = 0;        // whole records in the log
  std::uint64_t cutRecords = 0;  // records cut out
  std::uint64_t cutBytes = 0;    // bytes cut out, all in the copy
  std::uint64_t headCount = 0;   // the head's count before the repair
  std::string copy;              // the copy's path
  std::string problem;
};

LogRepair repairLog(const std::string& logPath);

}  // namespace mura

#pragma once
// Putting a completed analysis in place, safely. An analysis writes its record, the new drive file and
// the new path list into work files; nothing the readers use changes until all of them are complete and
// on the disk. Then a commit mark is written, and the log, the drive file and the path list are updated
// from the work files. A run killed at any moment leaves either the old state (no mark: the work files
// are discarded) or a mark (the update is finished by whoever opens the drive's files next).
//
// Steps of a commit, each flushed to the disk before the next:
//   1. the work files MURAX.$$R (the record's lines), MURAX.__S and MURAX.$$P are complete and synced;
//   2. the mark MURAX.$$C is written and synced with the folder: from here on the analysis counts;
//   3. the record is written into the log at the length the log had when the run read its count (so a
//      repeated step writes the same bytes at the same place), the log is cut there and the new count is
//      written; the log is synced. When any of it fails (a full disk) the log is put back as it was;
//      the run's own commit is then dropped, a roll forward stays pending;
//   4. MURAX.__S becomes MURAX.FIL and MURAX.$$P becomes MURAX.PTH, and each side file that was written
//      takes its final name; the folder is synced;
//   5. MURAX.$$R and the mark are removed.
// Steps 3 to 5 can be repeated any number of times with the same result; that is the roll forward.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "store/drive_lock.h"

namespace mura::store {

// A file of the drive besides the drive file and the path list that an analysis may replace: written
// under its work name, put in place with them. A run that writes no work file leaves the old one.
struct SideFile {
  std::string work, final;
};

// The names of one drive's files, all in the folder of its change log.
struct DriveFiles {
  std::string folder;  // "." for a bare log name
  std::string log, driveFile, pathList;
  std::string newRecord, newDriveFile, newPathList, commitMark;
  std::string lock;  // MURAX.LCK, see store/drive_lock.h
  std::string recordIndex, wideIndex;  // MURAX.LRC and MURAX.LRW, the log readers' record indexes
  std::string runOutcome;  // MURAX.RUN, see store/run_outcome_file.h
  // Indexed by rootSide (MURAX.ROT, written as MURAX.$$O: the host tree the drive was analyzed from),
  // growthSide (MURAX.GRW, written as MURAX.$$G), sealSide (MURAX.SUM, written as MURAX.$$H: the
  // check of the drive file and path list, store/tree_seal.h), aliasSide (MURAX.ALS, written as
  // MURAX.$$A: the aliases of long directory paths, store/path_aliases.h) and sizeSide (MURAX.SIZ,
  // written as MURAX.$$Z: the sizes of the files of the change lines).
  std::vector<SideFile> sideFiles;
  static constexpr std::size_t rootSide = 0, growthSide = 1, sealSide = 2, aliasSide = 3;
  static constexpr std::size_t sizeSide = 4;
};
// "MURAC.LOG" gives MURAC.FIL, MURAC.PTH, MURAC.$$R, MURAC.__S, MURAC.$$P, MURAC.$$C, MURAC.LCK,
// MURAC.RUN and the side files beside it.
DriveFiles driveFilesBeside(const std::string& logPath);

struct CommitPlan {
  bool newLog = false;            // no log yet: it is made with the head and this record
  std::uint64_t logLength = 0;    // length of the existing log when its count was read
  std::uint16_t recordCount = 1;  // the count the log gets
};

enum class CommitResult {
  committed,  // everything is in place (or nothing was pending)
  notMade,    // the commit was not made: nothing stored has changed
  pending,    // the mark is written but a step failed: the next start finishes it
};

// Steps 1 to 5 for work files that are complete and closed. The caller holds the drive's lock. Every
// write, truncation, sync and rename is checked; lastCommitFailure() then gives the system's reason.
CommitResult commitAnalysis(const DriveFiles& files, const CommitPlan& plan);
std::string lastCommitFailure();

// Finishes or discards an interrupted analysis of the drive whose change log is logPath (the other
// files are found beside it by their extensions); cheap when nothing is pending. The log reader calls
// it before it opens a log. It takes the drive's lock and does nothing while another run holds it: that
// run finishes its own commit. Only while that run's commit mark is there (its log may hold a record not
// yet counted) does it wait for the commit, up to `patience`, so that the reader opens a finished log.
void recoverInterruptedAnalysis(const std::string& logPath,
                                std::chrono::milliseconds patience = std::chrono::seconds(10));
// Same, for a caller that already holds the drive's lock (the analysis before it reads anything, Erase
// Log before it deletes); does nothing when `lock` is not held. Pending when the commit still cannot be
// finished (the log is then as it was before it).
CommitResult recoverInterruptedAnalysis(const DriveFiles& files, const DriveLock& lock);

// Removes the work files of a run that did not reach its commit (the record, the new drive file, path
// list and side files). The caller holds the drive's lock.
void removeWorkFiles(const DriveFiles& files);
// Both, for a caller about to change the drive's files under its lock: an interrupted commit is
// finished or dropped, then the work files are removed. False while a commit still cannot be finished:
// its work files are kept for the next try.
bool settleInterruptedAnalysis(const DriveFiles& files, const DriveLock& lock);

// Tests: a function called at named points of an analysis and its commit ("directory", "begin",
// "marked", "log", "drive file", "path list", "side file" after each, "done"), which may end the process there.
using CrashPointHook = void (*)(const char* point);
void setCrashPointHook(CrashPointHook hook);
void crashPoint(const char* point);

}  // namespace mura::store

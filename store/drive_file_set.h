#pragma once
// The names of one drive's data files. The fifth character of every name is the drive letter; the
// table starts out for drive C and holds the drive analyzed last afterwards. On Linux the names are
// used in upper case everywhere (MURAC.LOG, MURAC.LRC).
#include <array>
#include <string>

namespace mura {

class DriveFileSet {
 public:
  enum Index {
    drive = 0,            // "C:"
    log = 1,              // MURAC.LOG   the change log
    driveFile = 2,        // MURAC.FIL   the drive file of the last completed analysis
    newDriveFile = 3,     // MURAC.__S the drive file while an analysis writes it
    newPathList = 4,      // MURAC.$$P the path list while an analysis writes it
    pathList = 5,         // MURAC.PTH   the path list
    fileSkip = 6,         // MURAC.FSK   formed, never used
    skipList = 7,         // MURAC.PSK   the skip list
    graphFile = 8,        // MURAC.GRF   work file of the graph commands
    array = 9,            // MURAC.ARY   formed, never used
    wildcard = 10,        // "*.*"
    pathSignature = 11,   // "MURA Path"
    logSignature = 12,    // "MURA Log"
    driveClassName = 13,  // "MURA Drive"
    aliasTable = 14,      // MURAC.ALS   the aliases of long directory paths (store/path_aliases.h)
    count = 15
  };

  DriveFileSet();
  // Puts the letter (upper case) into the drive string and at index 4 of the file names.
  void setDriveLetter(char letter);
  char driveLetter() const { return names_[drive][0]; }
  const std::string& operator[](int index) const { return names_[index]; }
  // Entry index formed for another letter, the table unchanged.
  std::string nameFor(int index, char letter) const;

 private:
  std::array<std::string, count> names_;
};

// The program's one table.
DriveFileSet& driveFileSet();

// The record indexes of a drive, MURAX.LRC (narrow) and MURAX.LRW (wide).
std::string recordIndexNameFor(char letter);
std::string wideRecordIndexNameFor(char letter);

}  // namespace mura

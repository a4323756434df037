/*
 * Keeps the names of one drive's data files in a table and rewrites the drive letter inside them.
 * setDriveLetter changes the table itself, which driveFileSet() shares with its callers, while
 * nameFor and the two record index functions put the letter into a copy.
 */
#include "store/drive_file_set.h"

namespace mura {

namespace {

// In "MURAC.LOG" the C stands at index 4, so letter d gives "MURAD.LOG".
constexpr int letterIndex = 4;
constexpr int firstName = DriveFileSet::log, lastName = DriveFileSet::array;

// aliasTable lies behind the fixed strings such as "*.*", which must not get a letter written into
// them, so it is tested apart from the range.
bool isFileName(int index) {
  return (index >= firstName && index <= lastName) || index == DriveFileSet::aliasTable;
}

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

}  // namespace

DriveFileSet::DriveFileSet()
    : names_{"C:",        "MURAC.LOG", "MURAC.FIL", "MURAC.__S", "MURAC.$$P", "MURAC.PTH", "MURAC.FSK",
             "MURAC.PSK", "MURAC.GRF", "MURAC.ARY", "*.*",       "MURA Path", "MURA Log",  "MURA Drive",
             "MURAC.ALS"} {}

void DriveFileSet::setDriveLetter(char letter) {
  letter = upper(letter);
  names_[drive][0] = letter;
  for (int i = 0; i < count; ++i)
    if (isFileName(i)) names_[i][letterIndex] = letter;
}

std::string DriveFileSet::nameFor(int index, char letter) const {
  std::string name = names_[index];
  if (index == drive)
    name[0] = upper(letter);
  else if (isFileName(index))
    name[letterIndex] = upper(letter);
  return name;
}

DriveFileSet& driveFileSet() {
  static DriveFileSet table;
  return table;
}

std::string recordIndexNameFor(char letter) {
  std::string name = "MURAX.LRC";
  name[letterIndex] = upper(letter);
  return name;
}

std::string wideRecordIndexNameFor(char letter) {
  std::string name = "MURAX.LRW";
  name[letterIndex] = upper(letter);
  return name;
}

}  // namespace mura

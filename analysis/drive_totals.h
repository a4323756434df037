#pragma once
// The lines that open and close a record: the moment of the analysis and the free space before the
// walk, the counts after it.
#include <cstdint>
#include <string>

#include "analysis/drive_analysis.h"

namespace mura {

// Bytes free and total bytes of a drive; -1 in both when the query failed (the user is told).
struct DriveSpace {
  std::int64_t bytesFree = -1;
  std::int64_t totalBytes = -1;
};
DriveSpace readFreeSpace(char driveLetter);

// Percent unused from the exact values, rounded to single precision as the log has always held it.
float percentUnused(std::int64_t bytesFree, std::int64_t totalBytes);

// "</d>", "</bf>" and (when the size is known) "</u>" lines.
std::string recordHeadText(std::int64_t calendarSeconds, const DriveSpace& space);
// The error line when due, "</ps>" when directories were left out, then "</nd>" and "</nf>".
std::string totalsText(bool error, std::int64_t filesSkipped, std::int64_t pathsSkipped,
                       std::int64_t directories, std::int64_t files);

void writeRecordHead(DriveAnalysis& analysis);
void writeTotals(DriveAnalysis& analysis);

}  // namespace mura

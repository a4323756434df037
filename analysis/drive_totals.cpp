/*
 * Builds the text that opens and closes a drive's record and sends it to the analysis's log.
 * recordHeadText and totalsText work on plain values, while writeRecordHead and writeTotals fill
 * those values from the clock, the free space and the counters in DriveAnalysis. writeTotals reads
 * the counters as they stand, so it belongs after the last of them has been raised.
 */
#include "analysis/drive_totals.h"

#include "store/change_log_format.h"
#include "store/clock.h"
#include "store/free_space.h"
#include "store/notices.h"

namespace mura {

DriveSpace readFreeSpace(char driveLetter) {
  store::FreeSpace fs = store::freeSpace(driveLetter);
  if (!fs.ok) {
    notices().message("Problem reading free space", NoticeKind::error, buttonOk);
    return {};
  }
  // Beyond 2^63 bytes nothing real exists; keep the values positive.
  constexpr std::uint64_t limit = static_cast<std::uint64_t>(INT64_MAX);
  return {static_cast<std::int64_t>(fs.bytesFree > limit ? limit : fs.bytesFree),
          static_cast<std::int64_t>(fs.totalBytes > limit ? limit : fs.totalBytes)};
}

// The product is formed in long double, as bytesFree * 100 could overflow 64 bits: 250 free of
// 1000 gives 25. totalBytes must not be 0, which recordHeadText checks first.
float percentUnused(std::int64_t bytesFree, std::int64_t totalBytes) {
  long double q = static_cast<long double>(bytesFree) * 100.0L / static_cast<long double>(totalBytes);
  return static_cast<float>(q);
}

std::string recordHeadText(std::int64_t calendarSeconds, const DriveSpace& space) {
  std::string text = changelog::dateTag + std::to_string(calendarSeconds) + '\n';
  // The -1 of a failed query is logged as -999.
  text += std::string(changelog::totalsTags[changelog::tagBytesFree].tag) +
          (space.bytesFree >= 0 ? std::to_string(space.bytesFree) : std::string("-999")) + '\n';
  if (space.totalBytes != 0)
    text += std::string(changelog::totalsTags[changelog::tagPercentUnused].tag) +
            changelog::percentText(percentUnused(space.bytesFree, space.totalBytes)) + '\n';
  return text;
}

std::string totalsText(bool error, std::int64_t filesSkipped, std::int64_t pathsSkipped,
                       std::int64_t directories, std::int64_t files) {
  std::string text;
  if (error) text += std::string(changelog::errorLine) + '\n';
  // Skip counts of zero get no line, but the directory and file counts are written even when they
  // are 0.
  if (filesSkipped > 0)
    text += std::string(changelog::totalsTags[changelog::tagFilesSkipped].tag) +
            std::to_string(filesSkipped) + '\n';
  if (pathsSkipped > 0)
    text += std::string(changelog::totalsTags[changelog::tagPathsSkipped].tag) +
            std::to_string(pathsSkipped) + '\n';
  text +=
      std::string(changelog::totalsTags[changelog::tagDirectories].tag) + std::to_string(directories) + '\n';
  text += std::string(changelog::totalsTags[changelog::tagFiles].tag) + std::to_string(files) + '\n';
  return text;
}

void writeRecordHead(DriveAnalysis& analysis) {
  // One clock reading serves both recordTime and the log line, so the two agree to the second.
  std::int64_t now = store::nowSeconds();
  analysis.recordTime = now;
  DriveSpace space = readFreeSpace(analysis.root[0]);
  analysis.log() << recordHeadText(now, space);
}

void writeTotals(DriveAnalysis& analysis) {
  analysis.log() << totalsText(analysis.errorFlag, analysis.filesSkipped, analysis.pathsSkipped,
                               analysis.directoryCount, analysis.fileCount);
}

}  // namespace mura

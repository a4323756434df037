#include "analysis/drive_files.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "analysis/stored_tree_seal.h"
#include "store/change_log_format.h"
#include "store/change_size_file.h"
#include "store/drive_commit.h"
#include "store/drive_file_format.h"
#include "store/drive_file_set.h"
#include "store/files.h"
#include "store/growth_file.h"
#include "store/notices.h"
#include "store/path_list_format.h"
#include "store/stored_fields.h"

namespace mura {

namespace {

std::string wordBytes(std::uint64_t count) {
  std::ostringstream out;
  store::putWordSaturated(out, count);
  return out.str();
}

// A side work file that lost a write (a full disk) names no file of the user's: the system's reason.
[[noreturn]] void sideFileNotWritten(const store::SideFile& side) {
  const int error = errno != 0 ? errno : EIO;
  store::removeFile(side.work);
  fatalError(std::string("Analysis not stored: ") + std::strerror(error));
}

// The growth work file: the stored blocks and this record's. The record starts where the log ended
// when its count was read, or right after the head of a new log.
void writeGrowth(DriveAnalysis& analysis) {
  store::GrowthBlock block;
  block.recordOffset = analysis.plan.newLog ? changelog::headSize : analysis.plan.logLength;
  block.recordTime = analysis.recordTime;
  const bool known = analysis.growth.active();
  const auto& side = analysis.files.sideFiles[store::DriveFiles::growthSide];
  if (known) block.changes = analysis.growth.changes();
  analysis.growth.stop();
  errno = 0;
  if (!store::writeGrowthFile(side.final, side.work, block, known)) sideFileNotWritten(side);
}

// The size work file: the stored blocks and this record's sizes, at the record's place as above.
void writeChangeSizes(DriveAnalysis& analysis) {
  store::ChangeSizeBlock block;
  block.recordOffset = analysis.plan.newLog ? changelog::headSize : analysis.plan.logLength;
  block.recordTime = analysis.recordTime;
  block.sizes = std::move(analysis.changeSizes);
  analysis.changeSizes.clear();
  const auto& side = analysis.files.sideFiles[store::DriveFiles::sizeSide];
  errno = 0;
  if (!store::writeChangeSizeFile(side.final, side.work, block)) sideFileNotWritten(side);
}

// The alias table's work file: the aliases of the new drive file. It is written also when it is empty,
// so that the next run knows the stored tree left no long path out.
void writeAliases(DriveAnalysis& analysis) {
  const auto& side = analysis.files.sideFiles[store::DriveFiles::aliasSide];
  errno = 0;
  if (!store::writePathAliases(side.work, analysis.aliases)) {
    const int error = errno != 0 ? errno : EIO;
    store::removeFile(side.work);
    fatalError(std::string("Analysis not stored: ") + std::strerror(error));
  }
}

}  // namespace

void readStoredAliases(DriveAnalysis& analysis) {
  const auto& side = analysis.files.sideFiles[store::DriveFiles::aliasSide];
  switch (store::readPathAliases(side.final, analysis.root, analysis.aliases)) {
    case store::AliasFile::none:
      analysis.adoptAliases = true;
      break;
    case store::AliasFile::read:
      break;
    case store::AliasFile::damaged:
      fatalError(" 649 ");
  }
}

store::DriveFiles driveFilesOf(char letter, const std::string& dataFolder) {
  std::string log = driveFileSet().nameFor(DriveFileSet::log, letter);
  if (!dataFolder.empty()) log = (dataFolder.back() == '/' ? dataFolder : dataFolder + '/') + log;
  return store::driveFilesBeside(log);
}

void openDriveFiles(DriveAnalysis& analysis) {
  const store::DriveFiles& f = analysis.files;
  std::ifstream existing(f.log, std::ios::binary);
  if (existing) {
    unsigned char count[2] = {0, 0};
    existing.read(reinterpret_cast<char*>(count), 2);
    analysis.recordCount = static_cast<std::uint16_t>(count[0] | (count[1] << 8));
    if (analysis.recordCount == 0) fatalError("Empty log?");
    char signature[sizeof changelog::signature] = {};
    existing.read(signature, sizeof signature);
    if (!existing || std::string_view(signature, sizeof signature) !=
                         std::string_view(changelog::signature, sizeof changelog::signature))
      fatalError("Invalid log");
    existing.close();
    // The record is appended at the commit; the log must take it then.
    store::WritableFile append;
    if (!append.open(f.log, false) || !append.close()) fatalError("Can't open log");
    analysis.plan.newLog = false;
    analysis.plan.logLength = store::fileSize(f.log).value_or(0);
    analysis.plan.recordCount = analysis.recordCount == 0xFFFF
                                    ? analysis.recordCount
                                    : static_cast<std::uint16_t>(analysis.recordCount + 1);
    if (!analysis.record.create(f.newRecord)) fatalError("Can't open log");
  } else {
    // A new log is made by the commit with its first record, so a failed run never leaves an empty one.
    analysis.plan.newLog = true;
    analysis.plan.logLength = 0;
    analysis.plan.recordCount = 1;
    if (!analysis.record.create(f.newRecord)) fatalError(" Log 040");
  }

  if (!analysis.newDriveFile.create(f.newDriveFile, &analysis.newDriveFileDigest)) fatalError(" 410 ");
  std::ostream& drive = analysis.newDriveFile.stream();
  store::putByte(drive, drivefile::objectMarker);
  store::putByte(drive, static_cast<std::uint8_t>(drivefile::openMark));
  store::putString(drive, drivefile::className);
  store::putWord(drive, 0);
  store::putWord(drive, drivefile::collectionLimit);
  store::putWord(drive, drivefile::collectionDelta);

  if (!analysis.newPathList.create(f.newPathList, &analysis.newPathListDigest)) fatalError(" 425 ");
  std::ostream& paths = analysis.newPathList.stream();
  store::putString(paths, pathlist::signature);
  store::putWord(paths, 0);
}

void closeDriveFiles(DriveAnalysis& analysis) {
  // A file that lost a write (a full disk) is as unfinished as a short one: the stored state stays.
  store::putByte(analysis.newDriveFile.stream(), static_cast<std::uint8_t>(drivefile::closeMark));
  if (!analysis.newDriveFile.good() || analysis.newDriveFile.position() < drivefile::minimumLength ||
      !analysis.newDriveFile.overwrite(drivefile::countOffset, wordBytes(analysis.directoryCount)) ||
      !analysis.newDriveFile.close())
    fatalError(" 438 ");
  if (!analysis.newPathList.good() || analysis.newPathList.position() < pathlist::minimumLength ||
      !analysis.newPathList.overwrite(pathlist::countOffset, wordBytes(analysis.directoryCount)) ||
      !analysis.newPathList.close())
    fatalError(" 445 ");
  // The log opened; the record's work file did not take every line (a full disk).
  if (!analysis.record.close())
    fatalError(std::string("Analysis not stored: ") + std::strerror(analysis.record.error()));
  writeGrowth(analysis);
  writeAliases(analysis);
  writeChangeSizes(analysis);
  writeNewSeal(analysis);

  // A commit that cannot be made (a full disk) is no success: the run says so and ends with status 1.
  switch (store::commitAnalysis(analysis.files, analysis.plan)) {
    case store::CommitResult::committed:
      break;
    case store::CommitResult::notMade:
      fatalError("Analysis not stored: " + store::lastCommitFailure());
    case store::CommitResult::pending:
      fatalError("Analysis not finished: " + store::lastCommitFailure() + "; the next run finishes it");
  }
}

}  // namespace mura

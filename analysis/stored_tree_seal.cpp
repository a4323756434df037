#include "analysis/stored_tree_seal.h"

#include <cerrno>
#include <cstring>

#include "store/file_digest.h"
#include "store/files.h"
#include "store/notices.h"

namespace mura {

namespace {

std::string wayOn(const std::string& drive) {
  return ". To keep the log and make the next analysis a first one: Forget Tree (Log menu), or mura-cli "
         "forget " +
         drive.substr(0, 1);
}

std::string stopText(const std::string& drive, const std::string& problem) {
  return "The stored tree of drive " + drive + " " + problem + wayOn(drive);
}

}  // namespace

std::string damagedStoredFile(const std::string& drive, const std::string& file) {
  return stopText(drive, "is damaged: " + file + " is not the file its last analysis stored");
}

std::string checkStoredTree(const store::DriveFiles& files, const std::string& drive,
                            const std::string& rootIdentity, std::optional<store::TreeSeal>& seal) {
  seal.reset();
  const std::string& sealFile = files.sideFiles[store::DriveFiles::sealSide].final;
  const store::StoredSeal stored = store::readTreeSeal(sealFile);
  if (stored.state == store::StoredSeal::State::damaged)
    return stopText(drive, "cannot be checked: its seal " + sealFile + " is damaged");
  const bool haveDriveFile = store::fileExists(files.driveFile),
             havePathList = store::fileExists(files.pathList);
  const bool sealed = stored.state == store::StoredSeal::State::read;
  // Half a stored tree is never what an analysis left: comparing with it would log nothing, or not the
  // stored directories, and lose every change since the last analysis.
  if (!haveDriveFile && !havePathList) {
    if (!sealed) return {};
    return stopText(drive, "is missing: " + files.driveFile + " and " + files.pathList + " are gone");
  }
  if (!haveDriveFile || !havePathList)
    return stopText(drive,
                    "is incomplete: " + (haveDriveFile ? files.pathList : files.driveFile) + " is missing");
  if (!sealed) return {};
  const store::TreeSeal& s = stored.seal;
  if (s.rootDigest != store::digestOf(rootIdentity))
    return stopText(drive, "was made from another tree than its root file " +
                               files.sideFiles[store::DriveFiles::rootSide].final + " names (its seal " +
                               sealFile + " says so)");
  // A file that cannot be read at all (a folder in its place) is told as such when it is opened.
  auto wrongLength = [](const std::string& file, std::uint64_t length) {
    return store::readProblem(file).empty() && store::fileSize(file) != length;
  };
  if (wrongLength(files.driveFile, s.driveFileLength)) return damagedStoredFile(drive, files.driveFile);
  if (wrongLength(files.pathList, s.pathListLength)) return damagedStoredFile(drive, files.pathList);
  seal = s;
  return {};
}

void writeNewSeal(DriveAnalysis& analysis) {
  const auto driveFile = analysis.newDriveFileDigest.value(), pathList = analysis.newPathListDigest.value();
  store::TreeSeal seal;
  seal.driveFileDigest = driveFile.value_or(0);
  seal.driveFileLength = analysis.newDriveFileDigest.length();
  seal.pathListDigest = pathList.value_or(0);
  seal.pathListLength = analysis.newPathListDigest.length();
  seal.rootDigest = store::digestOf(analysis.rootIdentity);
  const std::string& work = analysis.files.sideFiles[store::DriveFiles::sealSide].work;
  errno = 0;
  // Every byte went through the digests as it was written; one that did not is a fault of the run.
  if (!driveFile || !pathList || !store::writeTreeSeal(work, seal)) {
    const int error = errno != 0 ? errno : EIO;
    store::removeFile(work);
    fatalError(std::string("Analysis not stored: ") + std::strerror(error));
  }
}

}  // namespace mura

#include "store/drive_commit.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "store/change_log_format.h"
#include "store/files.h"

namespace mura::store {

namespace {

CrashPointHook crashHook = nullptr;

constexpr char markSignature[] = "MURA Commit";

struct Mark {
  CommitPlan plan;
  std::uint64_t recordLength = 0;
};

std::string withExtension(const std::string& path, const char* extension) {
  std::size_t slash = path.rfind('/');
  std::size_t dot = path.rfind('.');
  std::string base = (dot == std::string::npos || (slash != std::string::npos && dot < slash))
                         ? path + "."
                         : path.substr(0, dot + 1);
  return base + extension;
}

int lastError = 0;

// Records why a step failed (errno) and fails.
bool failedWith(int error) {
  lastError = error != 0 ? error : EIO;
  return false;
}

bool writeMark(const DriveFiles& files, const Mark& mark) {
  std::ostringstream text;
  text << markSignature << "\nnew " << (mark.plan.newLog ? 1 : 0) << "\nlength " << mark.plan.logLength
       << "\ncount " << mark.plan.recordCount << "\nrecord " << mark.recordLength << "\nend\n";
  return (writeWorkFile(files.commitMark, text.str()) && syncDirectory(files.folder)) || failedWith(errno);
}

// A mark that does not read completely was cut short before it was synced: no commit was made.
bool readMark(const DriveFiles& files, Mark& mark) {
  std::ifstream in(files.commitMark, std::ios::binary);
  std::string line, key;
  if (!std::getline(in, line) || line != markSignature) return false;
  std::uint64_t newLog = 0, length = 0, count = 0, record = 0;
  auto field = [&](const char* name, std::uint64_t& value) {
    return std::getline(in, line) && (std::istringstream(line) >> key >> value) && key == name;
  };
  if (!field("new", newLog) || !field("length", length) || !field("count", count) ||
      !field("record", record) || !std::getline(in, line) || line != "end" || newLog > 1 || count > 0xFFFF)
    return false;
  mark.plan.newLog = newLog == 1;
  mark.plan.logLength = length;
  mark.plan.recordCount = static_cast<std::uint16_t>(count);
  mark.recordLength = record;
  return true;
}

// The record work file into the log at an offset, every byte of it.
bool copyRecord(const DriveFiles& files, std::uint64_t length, WritableFile& log, std::uint64_t at) {
  std::ifstream record(files.newRecord, std::ios::binary);
  std::vector<char> chunk(1 << 20);
  for (std::uint64_t done = 0; done < length;) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), length - done));
    if (!record.read(chunk.data(), static_cast<std::streamsize>(n))) return failedWith(EIO);
    if (!log.writeAt(at + done, std::string_view(chunk.data(), n))) return failedWith(log.error());
    done += n;
  }
  return true;
}

// True when the log already ends with the whole record at the offset (a repeated roll forward).
bool holdsRecord(const DriveFiles& files, std::uint64_t length, WritableFile& log, std::uint64_t at) {
  std::ifstream record(files.newRecord, std::ios::binary);
  std::vector<char> mine(1 << 16), theirs(1 << 16);
  for (std::uint64_t done = 0; done < length;) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(mine.size(), length - done));
    if (!record.read(mine.data(), static_cast<std::streamsize>(n)) || !log.readAt(at + done, theirs.data(), n) ||
        std::memcmp(mine.data(), theirs.data(), n) != 0)
      return false;
    done += n;
  }
  return true;
}

std::string countBytes(std::uint16_t count) {
  return std::string{static_cast<char>(count & 0xFF), static_cast<char>(count >> 8)};
}

// The log as it was before the record: no log for a new one, else its old length and count. Readers
// then never meet a cut record while the commit waits to be finished. True when that is on the disk.
// On a full disk a truncation still works, and the count is written only when it changed.
bool restoreLog(const DriveFiles& files, const Mark& mark) {
  if (mark.plan.newLog) return (removeFile(files.log) || errno == ENOENT) && syncDirectory(files.folder);
  const std::uint16_t before = mark.plan.recordCount == 0xFFFF ? 0xFFFF : mark.plan.recordCount - 1;
  WritableFile log;
  unsigned char head[2] = {0, 0};
  bool ok = log.open(files.log, false) && log.truncate(mark.plan.logLength) &&
            log.readAt(0, reinterpret_cast<char*>(head), 2);
  if (ok && (head[0] | (head[1] << 8)) != before) ok = log.writeAt(0, countBytes(before));
  ok = ok && log.sync();
  return log.close() && ok;
}

enum class LogStep { written, refused, restored, unrestored };

// Step 3. The log is refused when it is not the one the run appended to (erased or replaced meanwhile):
// then the commit is dropped rather than written into a foreign file. A step that fails puts the log
// back as it was (restored) as far as it can.
LogStep writeRecordIntoLog(const DriveFiles& files, const Mark& mark) {
  auto recordSize = fileSize(files.newRecord);
  if (!recordSize || *recordSize != mark.recordLength) return LogStep::refused;
  WritableFile log;
  bool ok;
  if (mark.plan.newLog) {
    std::string head = countBytes(mark.plan.recordCount);
    head.append(changelog::signature, sizeof changelog::signature);
    ok = (log.open(files.log, true) && log.writeAt(0, head) &&
          copyRecord(files, mark.recordLength, log, changelog::headSize) && log.sync()) ||
         failedWith(log.error());
  } else {
    auto logSize = fileSize(files.log);
    if (!logSize || *logSize < mark.plan.logLength || mark.plan.logLength < changelog::headSize)
      return LogStep::refused;
    unsigned char head[2] = {0, 0};
    if (!log.open(files.log, false) || !log.readAt(0, reinterpret_cast<char*>(head), 2)) {
      failedWith(log.error());
      return LogStep::restored;  // nothing was written
    }
    unsigned count = head[0] | (head[1] << 8);
    if (count != mark.plan.recordCount && count + 1 != mark.plan.recordCount) return LogStep::refused;
    // Done before: nothing to write, so a disk that is still full does not undo it.
    if (count == mark.plan.recordCount && *logSize == mark.plan.logLength + mark.recordLength &&
        holdsRecord(files, mark.recordLength, log, mark.plan.logLength))
      return LogStep::written;
    ok = (copyRecord(files, mark.recordLength, log, mark.plan.logLength) &&
          log.truncate(mark.plan.logLength + mark.recordLength) &&
          log.writeAt(0, countBytes(mark.plan.recordCount)) && log.sync()) ||
         failedWith(log.error());
  }
  if (!log.close() && ok) ok = failedWith(log.error());
  if (ok) return LogStep::written;
  return restoreLog(files, mark) ? LogStep::restored : LogStep::unrestored;
}

// Step 4 for one file: a work file left gives its name to the final one (a repeated step finds none).
bool putInPlace(const std::string& work, const std::string& final) {
  return !fileExists(work) || renameFile(work, final) || failedWith(errno);
}

// The mark removed: the commit will never be made.
bool dropMark(const DriveFiles& files) {
  if (!removeFile(files.commitMark) && errno != ENOENT) return false;
  syncDirectory(files.folder);  // the mark is gone for every later run of this system either way
  return true;
}

// Steps 3 to 5. A failed log step of the run's own commit (ownCommit) drops the commit when the log
// is as it was: the stored state stays the old one. Otherwise the commit is left to be finished.
CommitResult rollForward(const DriveFiles& files, const Mark& mark, bool ownCommit) {
  if (fileExists(files.newRecord)) {
    switch (writeRecordIntoLog(files, mark)) {
      case LogStep::written:
        break;
      case LogStep::refused:
        dropMark(files);
        return CommitResult::notMade;
      case LogStep::restored:
        if (ownCommit && dropMark(files)) return CommitResult::notMade;
        return CommitResult::pending;
      case LogStep::unrestored:
        return CommitResult::pending;
    }
  }
  crashPoint("log");
  if (!putInPlace(files.newDriveFile, files.driveFile)) return CommitResult::pending;
  crashPoint("drive file");
  if (!putInPlace(files.newPathList, files.pathList)) return CommitResult::pending;
  crashPoint("path list");
  for (const SideFile& side : files.sideFiles) {
    if (!putInPlace(side.work, side.final)) return CommitResult::pending;
    crashPoint("side file");
  }
  if (!syncDirectory(files.folder)) {
    failedWith(errno);
    return CommitResult::pending;
  }
  // Everything is in place. A mark that stays behind only repeats what is done.
  removeFile(files.newRecord);
  removeFile(files.commitMark);
  syncDirectory(files.folder);
  crashPoint("done");
  return CommitResult::committed;
}

}  // namespace

DriveFiles driveFilesBeside(const std::string& logPath) {
  DriveFiles f;
  std::size_t slash = logPath.rfind('/');
  f.folder = slash == std::string::npos ? "." : slash == 0 ? "/" : logPath.substr(0, slash);
  f.log = logPath;
  f.driveFile = withExtension(logPath, "FIL");
  f.pathList = withExtension(logPath, "PTH");
  f.newRecord = withExtension(logPath, "$$R");
  f.newDriveFile = withExtension(logPath, "__S");
  f.newPathList = withExtension(logPath, "$$P");
  f.commitMark = withExtension(logPath, "$$C");
  f.lock = withExtension(logPath, "LCK");
  f.recordIndex = withExtension(logPath, "LRC");
  f.wideIndex = withExtension(logPath, "LRW");
  f.runOutcome = withExtension(logPath, "RUN");
  f.sideFiles = {{withExtension(logPath, "$$O"), withExtension(logPath, "ROT")},
                 {withExtension(logPath, "$$G"), withExtension(logPath, "GRW")},
                 {withExtension(logPath, "$$H"), withExtension(logPath, "SUM")},
                 {withExtension(logPath, "$$A"), withExtension(logPath, "ALS")},
                 {withExtension(logPath, "$$Z"), withExtension(logPath, "SIZ")},
                 {withExtension(logPath, "$$X"), withExtension(logPath, "EXD")}};
  return f;
}

CommitResult commitAnalysis(const DriveFiles& files, const CommitPlan& plan) {
  crashPoint("begin");
  lastError = 0;
  Mark mark{plan, 0};
  auto recordSize = fileSize(files.newRecord);
  std::vector<std::string> work{files.newRecord, files.newDriveFile, files.newPathList};
  for (const SideFile& side : files.sideFiles)
    if (fileExists(side.work)) work.push_back(side.work);
  if (!recordSize || !syncFiles(work)) {
    failedWith(errno);
    return CommitResult::notMade;
  }
  mark.recordLength = *recordSize;
  if (!writeMark(files, mark)) return dropMark(files) ? CommitResult::notMade : CommitResult::pending;
  crashPoint("marked");
  return rollForward(files, mark, true);
}

std::string lastCommitFailure() {
  return std::strerror(lastError != 0 ? lastError : EIO);
}

void recoverInterruptedAnalysis(const std::string& logPath, std::chrono::milliseconds patience) {
  DriveFiles files = driveFilesBeside(logPath);
  if (!fileExists(files.commitMark)) return;
  DriveLock lock = DriveLock::tryTake(files.lock);
  const auto until = std::chrono::steady_clock::now() + patience;
  // The holder removes its mark last; once it is gone the log is whole again.
  while (lock.state() == DriveLock::State::busy && fileExists(files.commitMark) &&
         std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    lock = DriveLock::tryTake(files.lock);
  }
  recoverInterruptedAnalysis(files, lock);
}

void removeWorkFiles(const DriveFiles& files) {
  removeFile(files.newRecord);
  removeFile(files.newDriveFile);
  removeFile(files.newPathList);
  for (const SideFile& side : files.sideFiles) removeFile(side.work);
}

bool settleInterruptedAnalysis(const DriveFiles& files, const DriveLock& lock) {
  if (recoverInterruptedAnalysis(files, lock) == CommitResult::pending) return false;
  removeWorkFiles(files);
  return true;
}

CommitResult recoverInterruptedAnalysis(const DriveFiles& files, const DriveLock& lock) {
  if (!lock.held() || !fileExists(files.commitMark)) return CommitResult::committed;
  lastError = 0;
  Mark mark;
  if (!readMark(files, mark)) {
    if (dropMark(files)) return CommitResult::notMade;
    failedWith(errno);
    return CommitResult::pending;
  }
  return rollForward(files, mark, false);
}

void setCrashPointHook(CrashPointHook hook) {
  crashHook = hook;
}

void crashPoint(const char* point) {
  if (crashHook) crashHook(point);
}

}  // namespace mura::store

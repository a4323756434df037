#include "store/drive_commit.h"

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

bool writeMark(const DriveFiles& files, const Mark& mark) {
  {
    std::ofstream out(files.commitMark, std::ios::binary | std::ios::trunc);
    out << markSignature << "\nnew " << (mark.plan.newLog ? 1 : 0) << "\nlength " << mark.plan.logLength
        << "\ncount " << mark.plan.recordCount << "\nrecord " << mark.recordLength << "\nend\n";
    out.close();
    if (!out) return false;
  }
  return syncFile(files.commitMark) && syncDirectory(files.folder);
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

bool copyRecord(std::istream& record, std::ostream& log) {
  std::vector<char> chunk(1 << 20);
  while (record) {
    record.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    if (record.gcount() > 0) log.write(chunk.data(), record.gcount());
  }
  return record.eof() && static_cast<bool>(log);
}

std::string countBytes(std::uint16_t count) {
  return std::string{static_cast<char>(count & 0xFF), static_cast<char>(count >> 8)};
}

enum class LogStep { written, refused, failed };

// Step 3. The log is refused when it is not the one the run appended to (erased or replaced meanwhile):
// then the commit is dropped rather than written into a foreign file.
LogStep writeRecordIntoLog(const DriveFiles& files, const Mark& mark) {
  auto recordSize = fileSize(files.newRecord);
  if (!recordSize || *recordSize != mark.recordLength) return LogStep::refused;
  std::ifstream record(files.newRecord, std::ios::binary);
  if (!record) return LogStep::failed;
  if (mark.plan.newLog) {
    std::ofstream log(files.log, std::ios::binary | std::ios::trunc);
    log << countBytes(mark.plan.recordCount);
    log.write(changelog::signature, sizeof changelog::signature);
    if (!copyRecord(record, log)) return LogStep::failed;
    log.close();
    if (!log) return LogStep::failed;
  } else {
    auto logSize = fileSize(files.log);
    if (!logSize || *logSize < mark.plan.logLength || mark.plan.logLength < changelog::headSize)
      return LogStep::refused;
    std::fstream log(files.log, std::ios::binary | std::ios::in | std::ios::out);
    unsigned char head[2] = {0, 0};
    if (!log.read(reinterpret_cast<char*>(head), 2)) return LogStep::failed;
    unsigned count = head[0] | (head[1] << 8);
    if (count != mark.plan.recordCount && count + 1 != mark.plan.recordCount) return LogStep::refused;
    log.seekp(static_cast<std::streamoff>(mark.plan.logLength));
    if (!copyRecord(record, log)) return LogStep::failed;
    log.flush();
    if (!log || !truncateFile(files.log, mark.plan.logLength + mark.recordLength)) return LogStep::failed;
    log.seekp(0);
    log << countBytes(mark.plan.recordCount);
    log.close();
    if (!log) return LogStep::failed;
  }
  return syncFile(files.log) ? LogStep::written : LogStep::failed;
}

void dropMark(const DriveFiles& files) {
  removeFile(files.commitMark);
  syncDirectory(files.folder);
}

// Steps 3 to 5.
CommitResult rollForward(const DriveFiles& files, const Mark& mark) {
  if (fileExists(files.newRecord)) {
    switch (writeRecordIntoLog(files, mark)) {
      case LogStep::written:
        break;
      case LogStep::refused:
        dropMark(files);
        return CommitResult::notMade;
      case LogStep::failed:
        return CommitResult::pending;
    }
  }
  crashPoint("log");
  if (fileExists(files.newDriveFile) && !renameFile(files.newDriveFile, files.driveFile))
    return CommitResult::pending;
  crashPoint("drive file");
  if (fileExists(files.newPathList) && !renameFile(files.newPathList, files.pathList))
    return CommitResult::pending;
  crashPoint("path list");
  for (const SideFile& side : files.sideFiles) {
    if (fileExists(side.work) && !renameFile(side.work, side.final)) return CommitResult::pending;
    crashPoint("side file");
  }
  if (!syncDirectory(files.folder)) return CommitResult::pending;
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
  f.sideFiles = {{withExtension(logPath, "$$O"), withExtension(logPath, "ROT")},
                 {withExtension(logPath, "$$G"), withExtension(logPath, "GRW")}};
  return f;
}

CommitResult commitAnalysis(const DriveFiles& files, const CommitPlan& plan) {
  crashPoint("begin");
  Mark mark{plan, 0};
  auto recordSize = fileSize(files.newRecord);
  if (!recordSize || !syncFile(files.newRecord) || !syncFile(files.newDriveFile) ||
      !syncFile(files.newPathList))
    return CommitResult::notMade;
  for (const SideFile& side : files.sideFiles)
    if (fileExists(side.work) && !syncFile(side.work)) return CommitResult::notMade;
  mark.recordLength = *recordSize;
  if (!writeMark(files, mark)) {
    dropMark(files);
    return CommitResult::notMade;
  }
  crashPoint("marked");
  return rollForward(files, mark);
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

void recoverInterruptedAnalysis(const DriveFiles& files, const DriveLock& lock) {
  if (!lock.held() || !fileExists(files.commitMark)) return;
  Mark mark;
  if (!readMark(files, mark)) {
    dropMark(files);
    return;
  }
  rollForward(files, mark);
}

void setCrashPointHook(CrashPointHook hook) {
  crashHook = hook;
}

void crashPoint(const char* point) {
  if (crashHook) crashHook(point);
}

}  // namespace mura::store

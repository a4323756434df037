#pragma once
// Files and folders by host path (a bare name is in the current directory).
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mura::store {

bool fileExists(const std::string& path);
// Why a file cannot be opened for reading, in a few plain words ("no such file", "permission
// denied", "is a folder"); empty when it can.
std::string readProblem(const std::string& path);
// The whole content of a small file; nullopt when it cannot be opened or read (a folder included).
std::optional<std::string> readWholeFile(const std::string& path);
bool removeFile(const std::string& path);
// Gives from the name to; an existing file of that name is replaced.
bool renameFile(const std::string& from, const std::string& to);
// Last-write time in nanoseconds since the epoch.
std::optional<std::int64_t> modificationTime(const std::string& path);
// Compares the last-write times of two files: 1 when the second is newer, -1 when it is older, 0 when
// they are equal (to the nanosecond); 99 when either cannot be opened for reading, 999 when either
// time cannot be read.
int compareFileTimes(const std::string& first, const std::string& second);
std::optional<std::uint64_t> fileSize(const std::string& path);
bool truncateFile(const std::string& path, std::uint64_t size);
// Flush a file's data, or a folder's entries, to the disk.
bool syncFile(const std::string& path);
bool syncDirectory(const std::string& path);
// Flushes several files at once, each on a thread of its own, so that the disk takes them together
// rather than one after another. False, with errno of the first in order that failed, unless all are on
// the disk.
bool syncFiles(const std::vector<std::string>& paths);

// A file written in place by offset, for the commit: every write, truncation and sync is checked, and a
// short write is a failed one. After a failure, error() is the system's reason (errno).
class WritableFile {
 public:
  WritableFile() = default;
  ~WritableFile();
  WritableFile(const WritableFile&) = delete;
  WritableFile& operator=(const WritableFile&) = delete;

  // An existing file for reading and writing, or (create) a new or emptied one. Never through a
  // symbolic link; a file made is the owner's only (0600).
  bool open(const std::string& path, bool create);
  // A work file made afresh: whatever has the name is removed first, and the file is made with
  // O_CREAT | O_EXCL, so that nothing planted under its name is ever written.
  bool createNew(const std::string& path);
  // A file that is not there yet; fails with EEXIST when it is.
  bool openNew(const std::string& path);
  bool readAt(std::uint64_t offset, char* data, std::size_t size);
  bool writeAt(std::uint64_t offset, std::string_view bytes);
  // Starts writing a range already written to the disk, without waiting for it: a sync at the end
  // then finds most of a large file written already. Nothing is reported; the sync reports.
  void startWriteBack(std::uint64_t offset, std::uint64_t length);
  bool truncate(std::uint64_t size);
  bool sync();
  bool close();
  int error() const { return error_; }

 private:
  bool openWith(const std::string& path, int flags);
  bool fail(int error);
  int fd_ = -1;
  int error_ = 0;
};
// Creates or empties a file, writes the bytes and flushes them to the disk.
bool writeDurably(const std::string& path, std::string_view bytes);
// The same for a work file made afresh (WritableFile::createNew).
bool writeWorkFile(const std::string& path, std::string_view bytes);
// A work file made afresh (WritableFile::createNew: nothing planted under its name is written) and
// opened for buffered writing, for a writer that puts a whole file out in pieces.
class WorkFileStream {
 public:
  // False when the file cannot be made or opened.
  bool open(const std::string& path);
  std::ostream& stream() { return out_; }
  // False when anything was lost on the way.
  bool close();

 private:
  std::vector<char> buffer_ = std::vector<char>(1 << 16);
  std::ofstream out_;
};
// Makes a file that is not there yet (else fails with EEXIST), writes the bytes and flushes them.
bool writeNewFile(const std::string& path, std::string_view bytes);

// Tests: a function asked before every write of a WritableFile and every truncation, sync, rename and
// removal above (the operation's name: "write", "truncate", "sync", "rename", "remove"); when it answers
// true the operation fails as on a full disk (errno ENOSPC), a write after putting down half its bytes.
using FileFaultHook = bool (*)(const char* operation);
void setFileFaultHook(FileFaultHook hook);

std::string currentDirectory();
bool changeDirectory(const std::string& path);
// The folder that holds the running program's own file.
std::string programDirectory();
// The folder of the per-drive data files: the program's own folder when it is a program folder (it
// holds the launcher "m", as dist/ does), else $MURA_HOME when set (the installed launchers set it),
// else the program's own folder.
std::string dataDirectory();

}  // namespace mura::store

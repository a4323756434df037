/*
 * Wraps the POSIX file calls; failures come back as false, an empty value or a special number.
 * WritableFile keeps its failure in error_, while the free functions that change files leave it in
 * errno. writeDurably, writeWorkFile and writeNewFile differ only in how they open the file and
 * share writeSynced for the rest. One process-wide hook, faultHook, lets a test make syncs,
 * writes, renames, removals and truncations fail as on a full disk.
 */
#include "store/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>

namespace mura::store {

namespace {

FileFaultHook faultHook = nullptr;

bool injectedFault(const char* operation) {
  if (faultHook == nullptr || !faultHook(operation)) return false;
  errno = ENOSPC;
  return true;
}

std::int64_t nanoseconds(const struct timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// A descriptor open for reading is enough for fsync, which lets the same code serve folders, as
// these cannot be opened for writing.
bool syncPath(const std::string& path, int flags) {
  if (injectedFault("sync")) return false;
  int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  // close may change errno, so the value from fsync is put back for the caller.
  int error = errno;
  ::close(fd);
  errno = error;
  return ok;
}

}  // namespace

// stat follows links, so a link to nothing counts as absent, and so does a path that may not be
// searched.
bool fileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

std::string readProblem(const std::string& path) {
  struct stat st;
  // Folders are asked about first because opening one for reading succeeds.
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return "is a folder";
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    ::close(fd);
    return {};
  }
  switch (errno) {
    case ENOENT:
      return "no such file";
    case EACCES:
    case EPERM:
      return "permission denied";
    case ENOTDIR:
      return "a part of the path is not a folder";
    default:
      return std::strerror(errno);
  }
}

std::optional<std::string> readWholeFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  char buffer[1 << 14];
  for (;;) {
    // An interrupted read is tried again; any other error drops the text gathered so far, so a
    // caller never gets a part of a file as the whole.
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      ::close(fd);
      if (n < 0) return std::nullopt;
      return text;
    }
  }
}

bool removeFile(const std::string& path) {
  if (injectedFault("remove")) return false;
  return ::unlink(path.c_str()) == 0;
}

bool renameFile(const std::string& from, const std::string& to) {
  if (injectedFault("rename")) return false;
  // An existing file at the new name is replaced in one step, but both names must lie on the same
  // file system.
  return ::rename(from.c_str(), to.c_str()) == 0;
}

std::optional<std::int64_t> modificationTime(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return nanoseconds(st.st_mtim);
}

// Gives 1 when the second file is newer, -1 when the first is, and 0 for equal times. 99 means
// that one of them could not be opened and 999 that its times could not be read; both are
// positive, so test for them before looking at the sign.
int compareFileTimes(const std::string& first, const std::string& second) {
  int a = ::open(first.c_str(), O_RDONLY | O_CLOEXEC);
  int b = ::open(second.c_str(), O_RDONLY | O_CLOEXEC);
  int result;
  struct stat sa, sb;
  if (a < 0 || b < 0)
    result = 99;
  else if (::fstat(a, &sa) != 0 || ::fstat(b, &sb) != 0)
    result = 999;
  else {
    std::int64_t ta = nanoseconds(sa.st_mtim), tb = nanoseconds(sb.st_mtim);
    result = tb > ta ? 1 : tb < ta ? -1 : 0;
  }
  if (a >= 0) ::close(a);
  if (b >= 0) ::close(b);
  return result;
}

std::optional<std::uint64_t> fileSize(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

// A size beyond the present end lengthens the file with zero bytes.
bool truncateFile(const std::string& path, std::uint64_t size) {
  if (injectedFault("truncate")) return false;
  return ::truncate(path.c_str(), static_cast<off_t>(size)) == 0;
}

bool syncFile(const std::string& path) {
  return syncPath(path, O_RDONLY);
}

// Makes names created, renamed or removed in the folder durable, which syncing the files
// themselves does not promise.
bool syncDirectory(const std::string& path) {
  return syncPath(path, O_RDONLY | O_DIRECTORY);
}

bool syncFiles(const std::vector<std::string>& paths) {
  // A fault made up for a test stops at its file, as a real one met in turn would.
  std::size_t count = 0;
  int injected = 0;
  for (; count < paths.size(); ++count)
    if (injectedFault("sync")) {
      injected = errno;
      break;
    }
  // One slot per file lets the threads report without a lock. errno belongs to each thread, so it
  // has to be carried over in this way.
  std::vector<int> errors(count, 0);
  auto sync = [&](std::size_t i) {
    const int fd = ::open(paths[i].c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) errors[i] = errno;
    if (fd >= 0) ::close(fd);
  };
  {
    // The jthreads join when this block ends, so errors is complete before it is read below. File
    // 0 is synced on the calling thread, and a single file therefore starts no thread.
    std::vector<std::jthread> threads;
    std::size_t i = 1;
    try {
      for (; i < count; ++i) threads.emplace_back(sync, i);
    } catch (const std::system_error&) {
      // i still names the file whose thread could not be started, so none is left out.
      for (; i < count; ++i) sync(i);  // no thread to be had: the rest in turn here
    }
    if (count > 0) sync(0);
  }
  // The first error in the order of paths is reported, whichever thread finished first, and a real
  // error goes before an injected one.
  for (int error : errors)
    if (error != 0) {
      errno = error;
      return false;
    }
  if (injected != 0) {
    errno = injected;
    return false;
  }
  return true;
}

// An error from this close is lost; callers that need to know of it call close() first.
WritableFile::~WritableFile() {
  if (fd_ >= 0) ::close(fd_);
}

// error_ 0 means no failure, so an unknown error is recorded as EIO. A later success does not
// clear it; only opening again does.
bool WritableFile::fail(int error) {
  error_ = error != 0 ? error : EIO;
  return false;
}

bool WritableFile::openWith(const std::string& path, int flags) {
  if (fd_ >= 0) ::close(fd_);
  error_ = 0;
  // O_NOFOLLOW refuses a path whose last part is a symbolic link. The mode 0600 applies only to a
  // file created here; an existing one keeps its permissions.
  fd_ = ::open(path.c_str(), flags | O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0600);
  return fd_ >= 0 || fail(errno);
}

bool WritableFile::open(const std::string& path, bool create) {
  return openWith(path, create ? O_CREAT | O_TRUNC : 0);
}

bool WritableFile::openNew(const std::string& path) {
  return openWith(path, O_CREAT | O_EXCL);
}

bool WritableFile::createNew(const std::string& path) {
  // Unlinking removes a link itself and not its target, and a process that has the old file open
  // keeps its contents. O_EXCL then makes the open fail if the name has come back in between.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return fail(errno);
  return openWith(path, O_CREAT | O_EXCL);
}

bool WritableFile::readAt(std::uint64_t offset, char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::pread(fd_, data, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    // A result of 0 is the end of the file before size bytes were read; it sets no errno, so it is
    // recorded as EIO.
    if (n <= 0) return fail(n < 0 ? errno : EIO);
    data += n;
    size -= static_cast<std::size_t>(n);
    offset += static_cast<std::uint64_t>(n);
  }
  return true;
}

bool WritableFile::writeAt(std::uint64_t offset, std::string_view bytes) {
  if (faultHook != nullptr && faultHook("write")) {
    // A full disk takes part of a write: the part must not pass for the whole.
    if (fd_ >= 0 && bytes.size() > 1) {
      ssize_t ignored = ::pwrite(fd_, bytes.data(), bytes.size() / 2, static_cast<off_t>(offset));
      (void)ignored;
    }
    return fail(ENOSPC);
  }
  while (!bytes.empty()) {
    // pwrite may take fewer bytes than given; the loop goes on with the rest at the advanced
    // offset.
    ssize_t n = ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail(n < 0 ? errno : ENOSPC);
    bytes.remove_prefix(static_cast<std::size_t>(n));
    offset += static_cast<std::uint64_t>(n);
  }
  return true;
}

bool WritableFile::truncate(std::uint64_t size) {
  if (injectedFault("truncate")) return fail(errno);
  return ::ftruncate(fd_, static_cast<off_t>(size)) == 0 || fail(errno);
}

// Only starts the writing of dirty pages, so that a later sync has less to wait for. It promises
// nothing about durability, and its result is therefore not looked at.
void WritableFile::startWriteBack(std::uint64_t offset, std::uint64_t length) {
  if (fd_ >= 0)
    ::sync_file_range(fd_, static_cast<off64_t>(offset), static_cast<off64_t>(length), SYNC_FILE_RANGE_WRITE);
}

bool WritableFile::sync() {
  if (injectedFault("sync")) return fail(errno);
  return ::fsync(fd_) == 0 || fail(errno);
}

bool WritableFile::close() {
  if (fd_ < 0) return error_ == 0;
  int fd = fd_;
  // Cleared before closing, so that neither a second close() nor the destructor closes a number
  // that may by then belong to another file.
  fd_ = -1;
  if (::close(fd) != 0) fail(errno);
  return error_ == 0;
}

namespace {

bool writeSynced(WritableFile& file, bool opened, std::string_view bytes) {
  bool ok = opened && file.writeAt(0, bytes) && file.sync();
  // close stands first so that it runs even after a failed write. On failure the file stays under
  // its name with whatever was written.
  ok = file.close() && ok;
  if (!ok) errno = file.error();
  return ok;
}

}  // namespace

bool writeDurably(const std::string& path, std::string_view bytes) {
  WritableFile file;
  return writeSynced(file, file.open(path, true), bytes);
}

bool writeWorkFile(const std::string& path, std::string_view bytes) {
  WritableFile file;
  return writeSynced(file, file.createNew(path), bytes);
}

bool WorkFileStream::open(const std::string& path) {
  // WritableFile makes the file first, which gives it mode 0600; the stream then opens the empty
  // file and keeps that mode. The buffer is set before the open because libstdc++ may ignore it
  // afterwards.
  WritableFile file;
  if (!file.createNew(path) || !file.close()) return false;
  out_.rdbuf()->pubsetbuf(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  out_.open(path, std::ios::binary);
  return static_cast<bool>(out_);
}

bool WorkFileStream::close() {
  // Closing flushes the buffer and marks the stream failed if that goes wrong, so the state is
  // tested only after it. Nothing is synced here.
  out_.close();
  return static_cast<bool>(out_);
}

bool writeNewFile(const std::string& path, std::string_view bytes) {
  WritableFile file;
  return writeSynced(file, file.openNew(path), bytes);
}

void setFileFaultHook(FileFaultHook hook) {
  faultHook = hook;
}

std::string currentDirectory() {
  char buffer[PATH_MAX];
  if (::getcwd(buffer, sizeof buffer) == nullptr) return {};
  return buffer;
}

bool changeDirectory(const std::string& path) {
  return ::chdir(path.c_str()) == 0;
}

std::string programDirectory() {
  char buffer[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return currentDirectory();
  // readlink adds no terminating null, so the length comes from n.
  std::string path(buffer, static_cast<std::size_t>(n));
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return currentDirectory();
  // For a program directly under the root, such as "/m", the part before the slash would be empty.
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string dataDirectory() {
  const std::string program = programDirectory();
  // An entry named "m" beside the program decides before MURA_HOME does; the variable counts only
  // without it and when it is not empty.
  if (fileExists(program + "/m")) return program;
  const char* home = std::getenv("MURA_HOME");
  if (home != nullptr && *home != '\0') return home;
  return program;
}

}  // namespace mura::store

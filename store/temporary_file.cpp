#include "store/temporary_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "store/files.h"

namespace mura::store {

namespace {

// The table is plain memory, so that a signal handler can walk it: a slot is claimed, filled, then
// marked live; the handler unlinks live slots only, and only those this process made (a forked child
// that exits must not take its parent's files with it).
enum SlotState : int { slotFree, slotFilling, slotLive };

struct Slot {
  std::atomic<int> state{slotFree};
  pid_t owner = 0;
  char path[PATH_MAX] = {};
};

constexpr int slotCount = 64;
Slot slots[slotCount];

constexpr int cleanedSignals[] = {SIGTERM, SIGHUP,  SIGINT, SIGQUIT, SIGPIPE,
                                  SIGABRT, SIGSEGV, SIGBUS, SIGFPE};
struct sigaction previousAction[NSIG];

void onSignal(int sig, siginfo_t* info, void* context) {
  removeTemporaryFiles();
  const struct sigaction& previous = previousAction[sig];
  if (previous.sa_flags & SA_SIGINFO) {
    if (previous.sa_sigaction != nullptr) previous.sa_sigaction(sig, info, context);
    return;
  }
  if (previous.sa_handler == SIG_DFL) {
    // Blocked while we run: the default action ends the program as soon as the handler returns.
    ::signal(sig, SIG_DFL);
    ::raise(sig);
    return;
  }
  if (previous.sa_handler != SIG_IGN) previous.sa_handler(sig);
}

// Checked at every new file, not once: a handler installed after ours (the terminal's) replaces it,
// and is then chained behind it.
void guardSignals() {
  for (int sig : cleanedSignals) {
    struct sigaction now;
    if (::sigaction(sig, nullptr, &now) != 0) continue;
    if ((now.sa_flags & SA_SIGINFO) && now.sa_sigaction == onSignal) continue;
    if (!(now.sa_flags & SA_SIGINFO) && now.sa_handler == SIG_IGN) continue;  // it ends nothing
    previousAction[sig] = now;
    struct sigaction ours {};
    ours.sa_sigaction = onSignal;
    ours.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&ours.sa_mask);
    ::sigaction(sig, &ours, nullptr);
  }
}

void guardExit() {
  static const bool registered = std::atexit(removeTemporaryFiles) == 0;
  (void)registered;
}

int list(const std::string& absolutePath) {
  if (absolutePath.size() >= PATH_MAX) return -1;
  for (int i = 0; i < slotCount; ++i) {
    int expected = slotFree;
    if (!slots[i].state.compare_exchange_strong(expected, slotFilling)) continue;
    slots[i].owner = ::getpid();
    std::memcpy(slots[i].path, absolutePath.c_str(), absolutePath.size() + 1);
    slots[i].state.store(slotLive);
    return i;
  }
  return -1;
}

void unlist(int slot) {
  if (slot >= 0) slots[slot].state.store(slotFree);
}

// How old a work file that no run holds must be before another run removes it: a new file exists a
// moment before its maker locks it.
constexpr std::int64_t staleSeconds = 60;

bool isWorkFileOf(std::string_view name, std::string_view stem, std::string_view extension) {
  if (name.size() != stem.size() + 7 + extension.size() || !name.starts_with(stem) ||
      !name.ends_with(extension) || name[stem.size()] != '-')
    return false;
  for (char c : name.substr(stem.size() + 1, 6))
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

// The files of the pattern that runs ended by SIGKILL or a power cut left behind: a live run holds
// the lock of each of its files, so an unlocked one that is not new belongs to nobody.
void removeStale(const std::string& folder, std::string_view stem, std::string_view extension) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return;
  const int dirFd = ::dirfd(dir);
  const std::int64_t now = ::time(nullptr);
  while (const dirent* entry = ::readdir(dir)) {
    if (!isWorkFileOf(entry->d_name, stem, extension)) continue;
    const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat st;
    // Made as work files are (a private file of ours), so that a file of the user's that happens to
    // have such a name is left alone.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 07777) == 0600 &&
        st.st_uid == ::geteuid() && now - st.st_mtime > staleSeconds && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
      ::unlinkat(dirFd, entry->d_name, 0);
    ::close(fd);
  }
  ::closedir(dir);
}

}  // namespace

void removeTemporaryFiles() {
  const pid_t self = ::getpid();
  for (Slot& slot : slots)
    if (slot.state.load() == slotLive && slot.owner == self) ::unlink(slot.path);
}

TemporaryFile TemporaryFile::create(std::string_view pattern) {
  const std::size_t slash = pattern.rfind('/');
  const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  std::size_t dot = pattern.rfind('.');
  if (dot == std::string_view::npos || dot <= nameStart) dot = pattern.size();
  const std::string_view extension = pattern.substr(dot);
  std::string name(pattern.substr(0, dot));
  name.append("-XXXXXX").append(extension);

  guardExit();
  guardSignals();
  removeStale(std::string(pattern.substr(0, nameStart)), pattern.substr(nameStart, dot - nameStart),
              extension);
  const int fd = ::mkostemps(name.data(), static_cast<int>(extension.size()), O_CLOEXEC);
  TemporaryFile file;
  if (fd < 0) return file;
  ::flock(fd, LOCK_EX);  // held while the file lives: it tells other runs the file is not stale
  file.fd_ = fd;
  file.path_ = std::move(name);
  file.slot_ = list(file.path_.front() == '/' ? file.path_ : currentDirectory() + "/" + file.path_);
  return file;
}

TemporaryFile::~TemporaryFile() {
  remove();
}

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept
    : path_(std::move(other.path_)), slot_(other.slot_), fd_(other.fd_) {
  other.path_.clear();
  other.slot_ = -1;
  other.fd_ = -1;
}

TemporaryFile& TemporaryFile::operator=(TemporaryFile&& other) noexcept {
  if (this != &other) {
    remove();
    path_ = std::move(other.path_);
    slot_ = other.slot_;
    fd_ = other.fd_;
    other.path_.clear();
    other.slot_ = -1;
    other.fd_ = -1;
  }
  return *this;
}

bool TemporaryFile::replace(const std::string& path) {
  if (!made()) return false;
  // The work file is private (0600), and so is every file the program keeps.
  const bool done = renameFile(path_, path);
  if (done) forget();
  remove();
  return done;
}

void TemporaryFile::remove() {
  if (!made()) return;
  // By the listed absolute path: the current directory may have changed since.
  ::unlink(slot_ >= 0 ? slots[slot_].path : path_.c_str());
  forget();
}

void TemporaryFile::forget() {
  unlist(slot_);
  if (fd_ >= 0) ::close(fd_);
  path_.clear();
  slot_ = -1;
  fd_ = -1;
}

bool replaceFileContents(const std::string& path, std::string_view bytes) {
  TemporaryFile work = TemporaryFile::create(path + ".tmp");
  return work && writeDurably(work.path(), bytes) && work.replace(path);
}

}  // namespace mura::store

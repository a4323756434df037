#include "store/drive_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace mura::store {

namespace {

int openLockFile(const std::string& path) {
  // Close on exec: a program the shell command starts must not keep the drive locked. Never through a
  // symbolic link: a link planted under the name would make the file wherever it points.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  // A reader in a folder it may not write still locks the file an analysis made.
  if (fd < 0 && errno != ELOOP) fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  return fd;
}

}  // namespace

DriveLock DriveLock::tryTake(const std::string& lockPath) {
  DriveLock lock;
  lock.fd_ = openLockFile(lockPath);
  if (lock.fd_ < 0) {
    lock.state_ = State::unavailable;
    return lock;
  }
  int result;
  do result = ::flock(lock.fd_, LOCK_EX | LOCK_NB);
  while (result != 0 && errno == EINTR);
  if (result == 0) {
    lock.state_ = State::held;
    return lock;
  }
  lock.state_ = errno == EWOULDBLOCK ? State::busy : State::unavailable;
  ::close(lock.fd_);
  lock.fd_ = -1;
  return lock;
}

DriveLock DriveLock::take(const std::string& lockPath, std::chrono::milliseconds patience) {
  const auto until = std::chrono::steady_clock::now() + patience;
  DriveLock lock = tryTake(lockPath);
  while (lock.state() == State::busy && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    lock = tryTake(lockPath);
  }
  return lock;
}

DriveLock::~DriveLock() {
  release();
}

DriveLock::DriveLock(DriveLock&& other) noexcept : fd_(other.fd_), state_(other.state_) {
  other.fd_ = -1;
  other.state_ = State::none;
}

DriveLock& DriveLock::operator=(DriveLock&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = other.fd_;
    state_ = other.state_;
    other.fd_ = -1;
    other.state_ = State::none;
  }
  return *this;
}

void DriveLock::release() {
  // Closing the only descriptor of the open file drops the lock.
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (state_ == State::held) state_ = State::none;
}

}  // namespace mura::store

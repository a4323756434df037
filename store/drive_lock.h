#pragma once
// One drive's lock, so that two runs never analyze, settle or erase the same drive's files at once. It
// is an advisory lock (flock) on MURAX.LCK beside the change log. The file is made when absent and never
// removed: a run that removed it could let the next one lock a fresh file while a third still holds the
// old one. The kernel drops the lock with its process, so a killed run leaves nothing stale.
#include <chrono>
#include <string>

namespace mura::store {

// How long a run waits for a drive's lock before it passes the drive over as taken by another run.
inline constexpr std::chrono::milliseconds lockPatience{2000};

class DriveLock {
 public:
  enum class State {
    none,         // not taken, or released
    held,         // this object has the lock
    busy,         // another run has it
    unavailable,  // the lock file can be neither made nor opened
  };

  DriveLock() = default;
  // One try, without waiting.
  static DriveLock tryTake(const std::string& lockPath);
  // Tries again while the lock is busy, up to `patience`: a reader holds it only for the moment it
  // takes to settle a commit it found, and a run must not be passed over for that.
  static DriveLock take(const std::string& lockPath, std::chrono::milliseconds patience);

  ~DriveLock();
  DriveLock(DriveLock&& other) noexcept;
  DriveLock& operator=(DriveLock&& other) noexcept;
  DriveLock(const DriveLock&) = delete;
  DriveLock& operator=(const DriveLock&) = delete;

  State state() const { return state_; }
  bool held() const { return state_ == State::held; }
  void release();

 private:
  int fd_ = -1;
  State state_ = State::none;
};

}  // namespace mura::store

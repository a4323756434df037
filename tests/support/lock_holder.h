#pragma once
// A second process that takes a drive's lock and keeps it until it is killed, as another run would.
#include <sys/types.h>

#include <string>

namespace mura::testing {

class LockHolder {
 public:
  explicit LockHolder(const std::string& lockPath);
  ~LockHolder() { kill(); }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;
  // SIGKILL: the holder does no clean-up; the lock goes with the process.
  void kill();
  bool held() const { return held_; }

 private:
  pid_t pid_ = -1;
  bool held_ = false;
};

}  // namespace mura::testing

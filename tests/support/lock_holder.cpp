/*
 * Forks a child that tries the lock and reports "y" or "n" through a pipe, so the constructor
 * returns after the attempt is decided.
 */
#include "lock_holder.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "store/drive_lock.h"

namespace mura::testing {

LockHolder::LockHolder(const std::string& lockPath) {
  int ready[2];
  if (::pipe(ready) != 0) return;
  pid_ = ::fork();
  if (pid_ == 0) {
    store::DriveLock lock = store::DriveLock::tryTake(lockPath);
    char held = lock.held() ? 'y' : 'n';
    (void)!::write(ready[1], &held, 1);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char held = 'n';
  if (pid_ > 0 && ::read(ready[0], &held, 1) == 1) held_ = held == 'y';
  ::close(ready[0]);
}

void LockHolder::kill() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  // Forgetting the pid makes a second call, such as the destructor's, do nothing.
  pid_ = -1;
}

}  // namespace mura::testing

#pragma once
// A tmpfs mounted on a folder for the length of a test, taken away again however the test ends.
#include <string>

namespace mura::testing {

class TmpfsMount {
 public:
  // size as mount(8) takes it ("1m"); mounted() tells whether it worked, error() why not.
  TmpfsMount(std::string at, const std::string& size);
  ~TmpfsMount();
  TmpfsMount(const TmpfsMount&) = delete;
  TmpfsMount& operator=(const TmpfsMount&) = delete;

  bool mounted() const { return !at_.empty(); }
  int error() const { return error_; }
  // Unmounts now (not lazily); false when the file system is busy.
  bool unmount();

 private:
  std::string at_;
  int error_ = 0;
};

}  // namespace mura::testing

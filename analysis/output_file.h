#pragma once
// A binary output file that knows its length without asking the file: the drive file's entries record
// their own offsets, and a seek per directory would cost a flush each time.
#include <cerrno>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "store/file_digest.h"
#include "store/files.h"

namespace mura {

class OutputFile {
 public:
  OutputFile();
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Makes the file afresh (store::WritableFile::createNew); false when it cannot be made.
  // With a digest, every byte that reaches the file goes into it (an overwrite too).
  bool create(const std::string& path, store::FileDigest* digest = nullptr);
  std::ostream& stream() { return stream_; }
  // Bytes written so far: the offset of the next byte.
  std::uint64_t position() const;
  // True while every write so far has reached the file.
  bool good() const { return open_ && !failed_ && stream_.good(); }
  // Writes bytes over the file at an offset, then goes on at the end.
  bool overwrite(std::uint64_t offset, std::string_view bytes);
  // Flushes and closes; false when anything was lost on the way.
  bool close();
  // After a failure: the system's reason for the first write that failed (ENOSPC on a full disk).
  int error() const { return error_ != 0 ? error_ : EIO; }

 private:
  class Buffer : public std::streambuf {
   public:
    explicit Buffer(OutputFile& owner);
    int overflow(int c) override;
    int sync() override;
    bool drain();
    std::uint64_t pending() const { return static_cast<std::uint64_t>(pptr() - pbase()); }

   private:
    OutputFile& owner_;
  };

  store::WritableFile file_;
  store::FileDigest* digest_ = nullptr;
  std::vector<char> buffer_;
  Buffer streamBuffer_;
  std::ostream stream_;
  std::uint64_t drained_ = 0;
  bool open_ = false;
  bool failed_ = false;
  int error_ = 0;
  void fail();
};

}  // namespace mura

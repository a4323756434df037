#pragma once
// A stored file read field by field through a large buffer of its own. The comparison reads the drive
// file and the path list a few bytes at a time, and a stream's work per call was most of that time.
// The fields are those of stored_fields.h; a getter gives nullopt when the file ends first, and from
// then on the reader is at its end, as a stream is, until it is moved with seek.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "store/file_digest.h"

namespace mura::store {

class FieldReader {
 public:
  // With a digest, every byte read from the file goes into it, in the order read (so it holds the
  // file's digest after readToEnd when the reader never sought past what it had read).
  explicit FieldReader(const std::string& file, std::size_t block = 1 << 20, FileDigest* digest = nullptr);

  // False when the file could not be opened, or reading it failed (not its end: a directory, a
  // read error).
  bool good() const { return open_ && !failed_; }
  std::uint64_t offset() const { return base_ + at_; }  // of the next byte
  void seek(std::uint64_t offset);
  bool atEnd() { return !fill(1); }
  // Reads up to the end of the file, keeping nothing: the rest of the file for the digest. False when
  // reading failed.
  bool readToEnd();

  std::optional<std::uint8_t> getByte();
  std::optional<std::uint16_t> getWord();
  std::optional<std::uint32_t> getLong();
  std::optional<std::uint64_t> getWideWord();
  std::optional<std::uint64_t> getWideLong();
  std::optional<std::string> getString();
  // The same into out, whose storage is kept from one string to the next; false for no string.
  bool getString(std::string& out);
  // The next n bytes appended to out as they stand; false when the file ends first.
  bool copy(std::size_t n, std::string& out);
  // The next n bytes, left to be read; nullptr when the file ends first. Valid until the next call.
  const char* peek(std::size_t n) { return (!ended_ && end_ - at_ >= n) || fill(n) ? buffer_.data() + at_ : nullptr; }
  // How many bytes a peek may look at without reading more: those in the buffer from here on.
  std::size_t buffered() const { return end_ - at_; }

 private:
  // At least n bytes from at_ on in the buffer; false when the file ends or fails first.
  bool fill(std::size_t n);
  std::optional<std::uint64_t> little(std::size_t n);

  std::ifstream in_;
  const std::size_t block_;
  FileDigest* digest_;
  std::vector<char> buffer_;
  std::size_t at_ = 0, end_ = 0;  // the next byte, and the end of what was read
  std::uint64_t base_ = 0;        // the file offset of the buffer's first byte
  bool open_ = false;
  bool failed_ = false;
  bool ended_ = false;  // a read ran past the end
};

}  // namespace mura::store

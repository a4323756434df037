#pragma once
// The digest of a stored file for the seal of the stored tree (store/tree_seal.h), taken while the file
// is written and while it is read, so that checking it costs no reading of its own. The drive file and
// the path list get their head's count word only when they are complete, written over a 0: the digest is
// therefore XXH3-64 of the file's bytes in order with the count word's two bytes taken as 0, followed by
// the two bytes of the count word as the file holds them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace mura::store {

class FileDigest {
 public:
  // countOffset: where the file's head holds its count word.
  explicit FileDigest(std::uint64_t countOffset);
  ~FileDigest();
  FileDigest(FileDigest&&) noexcept;
  FileDigest& operator=(FileDigest&&) noexcept;

  // The file's bytes at this offset. Bytes that do not follow the ones before (a reader that seeks)
  // make the digest unknown.
  void add(std::uint64_t offset, const char* data, std::size_t size);
  // Bytes written again over bytes already added: only the count word may be, or the digest is unknown.
  void overwrite(std::uint64_t offset, std::string_view bytes);
  std::uint64_t length() const { return next_; }
  // The digest of the bytes added; nothing when it is unknown.
  std::optional<std::uint64_t> value() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
  std::uint64_t countOffset_;
  std::uint64_t next_ = 0;
  unsigned char count_[2] = {0, 0};
  bool broken_ = false;
};

// XXH3-64 of a few bytes.
std::uint64_t digestOf(std::string_view bytes);

}  // namespace mura::store

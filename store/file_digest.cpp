/*
 * Feeds a file's bytes to a running XXH3 state while holding back the two bytes of the count word.
 * add hashes zeros in their place and stores the real ones in count_, which overwrite may change
 * later without hashing anything again. value appends count_ to a copy of the state. Once broken_
 * is set it stays set, and value gives nothing.
 */
#include "store/file_digest.h"

#include <xxhash.h>

#include <algorithm>

namespace mura::store {

struct FileDigest::State {
  XXH3_state_t* xxh = XXH3_createState();
  State() { XXH3_64bits_reset(xxh); }
  ~State() { XXH3_freeState(xxh); }
  State(const State&) = delete;
  State& operator=(const State&) = delete;
};

FileDigest::FileDigest(std::uint64_t countOffset)
    : state_(std::make_unique<State>()), countOffset_(countOffset) {}
// The destructor and the moves are defined here because unique_ptr needs the complete State to
// delete it.
FileDigest::~FileDigest() = default;
FileDigest::FileDigest(FileDigest&&) noexcept = default;
FileDigest& FileDigest::operator=(FileDigest&&) noexcept = default;

void FileDigest::add(std::uint64_t offset, const char* data, std::size_t size) {
  if (broken_ || offset != next_) {
    broken_ = true;
    return;
  }
  static constexpr char zeros[2] = {0, 0};
  const std::uint64_t end = offset + size;
  // The clamps cut the chunk into before, count word and after, each possibly empty. With
  // countOffset_ 10, three bytes at offset 8 give maskFrom 10 and maskTo 11: two bytes are hashed,
  // the third goes to count_[0], and one zero is hashed for it.
  const std::uint64_t maskFrom = std::clamp(countOffset_, offset, end);
  const std::uint64_t maskTo = std::clamp(countOffset_ + 2, offset, end);
  XXH3_64bits_update(state_->xxh, data, maskFrom - offset);
  for (std::uint64_t at = maskFrom; at < maskTo; ++at)
    count_[at - countOffset_] = static_cast<unsigned char>(data[at - offset]);
  XXH3_64bits_update(state_->xxh, zeros, maskTo - maskFrom);
  XXH3_64bits_update(state_->xxh, data + (maskTo - offset), end - maskTo);
  next_ = end;
}

void FileDigest::overwrite(std::uint64_t offset, std::string_view bytes) {
  if (offset < countOffset_ || offset + bytes.size() > countOffset_ + 2 || offset + bytes.size() > next_) {
    broken_ = true;
    return;
  }
  for (std::size_t i = 0; i < bytes.size(); ++i)
    count_[offset - countOffset_ + i] = static_cast<unsigned char>(bytes[i]);
}

std::optional<std::uint64_t> FileDigest::value() const {
  if (broken_) return std::nullopt;
  State copy;
  XXH3_copyState(copy.xxh, state_->xxh);
  XXH3_64bits_update(copy.xxh, count_, sizeof count_);
  return XXH3_64bits_digest(copy.xxh);
}

std::uint64_t digestOf(std::string_view bytes) {
  return XXH3_64bits(bytes.data(), bytes.size());
}

}  // namespace mura::store

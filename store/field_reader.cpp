/*
 * Hands out fields from one buffer, in which at_ is the next byte, end_ the end of the bytes read
 * and base_ the file offset of the buffer's start. The getters ask fill to bring their bytes
 * together in the buffer, then move at_ past them. A fill that comes up short sets ended_, and
 * later ones fail at once until seek clears it.
 */
#include "store/field_reader.h"

#include <algorithm>
#include <cstring>

#include "store/stored_fields.h"

namespace mura::store {

FieldReader::FieldReader(const std::string& file, std::size_t block, FileDigest* digest)
    : block_(block), digest_(digest), buffer_(block) {
  in_.rdbuf()->pubsetbuf(nullptr, 0);  // reads go straight into the buffer
  in_.open(file, std::ios::binary);
  open_ = in_.is_open();
  // Opening a directory can succeed where reading it fails, so a first read lets good() tell from
  // the start.
  fill(1);
}

void FieldReader::seek(std::uint64_t offset) {
  ended_ = false;
  // A target within the buffer costs no reading: with base_ 100 and end_ 50, offsets 100 to 150
  // only move at_.
  if (offset >= base_ && offset <= base_ + end_) {
    at_ = static_cast<std::size_t>(offset - base_);
    return;
  }
  // A read that met the end left the stream's failbit set, and seekg does nothing while it is.
  in_.clear();
  in_.seekg(static_cast<std::streamoff>(offset));
  base_ = offset;
  at_ = end_ = 0;
}

bool FieldReader::fill(std::size_t n) {
  if (ended_) return false;
  if (end_ - at_ >= n) return true;
  if (!open_ || failed_) return false;
  // The unread bytes move to the front, and base_ grows by what is dropped, so offset() stays the
  // same.
  std::memmove(buffer_.data(), buffer_.data() + at_, end_ - at_);
  base_ += at_;
  end_ -= at_;
  at_ = 0;
  if (buffer_.size() < n) {
    buffer_.resize(std::max(n, 2 * buffer_.size()));
  } else if (buffer_.size() > block_ && std::max(n, end_) <= block_) {
    // The field it grew for is read: the memory goes back.
    buffer_.resize(block_);
    buffer_.shrink_to_fit();
  }
  while (end_ < n && in_) {
    // This asks for all the free room, not just n bytes, so that small fields seldom reach the
    // stream.
    in_.read(buffer_.data() + end_, static_cast<std::streamsize>(buffer_.size() - end_));
    const auto got = static_cast<std::size_t>(in_.gcount());
    if (digest_) digest_->add(base_ + end_, buffer_.data() + end_, got);
    end_ += got;
  }
  if (in_.bad()) failed_ = true;
  ended_ = end_ < n;
  return !ended_;
}

bool FieldReader::readToEnd() {
  while (fill(1)) at_ = end_;
  return good();
}

std::optional<std::uint64_t> FieldReader::little(std::size_t n) {
  if (!fill(n)) return std::nullopt;
  const std::uint64_t v = littleValue(buffer_.data() + at_, n);
  at_ += n;
  return v;
}

std::optional<std::uint8_t> FieldReader::getByte() {
  auto v = little(1);
  if (!v) return std::nullopt;
  return static_cast<std::uint8_t>(*v);
}

std::optional<std::uint16_t> FieldReader::getWord() {
  auto v = little(2);
  if (!v) return std::nullopt;
  return static_cast<std::uint16_t>(*v);
}

std::optional<std::uint32_t> FieldReader::getLong() {
  auto v = little(4);
  if (!v) return std::nullopt;
  return static_cast<std::uint32_t>(*v);
}

std::optional<std::uint64_t> FieldReader::getWideWord() {
  auto v = little(2);
  // 0xFFFF announces an eight-byte value: 65534 takes two bytes, while 65535 itself needs ten.
  // getWideLong does the same with 0xFFFFFFFF.
  if (!v || *v != 0xFFFF) return v;
  return little(8);
}

std::optional<std::uint64_t> FieldReader::getWideLong() {
  auto v = little(4);
  if (!v || *v != 0xFFFFFFFFu) return v;
  return little(8);
}

std::optional<std::string> FieldReader::getString() {
  std::string s;
  if (!getString(s)) return std::nullopt;
  return s;
}

bool FieldReader::getString(std::string& out) {
  auto n = getByte();
  if (!n || *n == 255 || !fill(*n)) return false;
  out.assign(buffer_.data() + at_, *n);
  at_ += *n;
  return true;
}

bool FieldReader::copy(std::size_t n, std::string& out) {
  if (!fill(n)) return false;
  out.append(buffer_.data() + at_, n);
  at_ += n;
  return true;
}

}  // namespace mura::store

/*
 * Hands out lines from a sliding buffer. The unread bytes lie between begin_ and end_; next
 * searches them for an LF and calls fill when it finds none, and fill moves them to the front,
 * enlarges the buffer if needed and reads on. position_ follows the bytes handed out, not the
 * stream's own position, which runs ahead.
 */
#include "reports/line_source.h"

#include <algorithm>
#include <cstring>

namespace mura {

namespace {
constexpr std::size_t blockSize = 64 * 1024;
}

LineSource::LineSource(std::istream& in, std::int64_t start, std::int64_t limit, std::size_t maxLine)
    : in_(in), position_(start), remaining_(limit), maxLine_(maxLine) {
  // A failbit left by an earlier read would make seekg fail.
  in_.clear();
  in_.seekg(start);
  if (!in_) ended_ = true;
}

bool LineSource::fill() {
  if (ended_ || remaining_ <= 0) return false;
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (buffer_.size() - end_ < blockSize) buffer_.resize(std::max(buffer_.size() * 2, end_ + blockSize));
  const auto want = static_cast<std::streamsize>(
      std::min<std::int64_t>(static_cast<std::int64_t>(buffer_.size() - end_), remaining_));
  in_.read(buffer_.data() + end_, want);
  const auto got = in_.gcount();
  if (got < want) ended_ = true;
  end_ += static_cast<std::size_t>(got);
  remaining_ -= got;
  return got > 0;
}

bool LineSource::next(std::string& line) {
  std::size_t searched = begin_;
  for (;;) {
    const char* data = buffer_.data();
    const void* lf = end_ > searched ? std::memchr(data + searched, '\n', end_ - searched) : nullptr;
    if (lf != nullptr) {
      const auto at = static_cast<std::size_t>(static_cast<const char*>(lf) - data);
      line.assign(data + begin_, at - begin_);
      position_ += static_cast<std::int64_t>(at + 1 - begin_);
      begin_ = at + 1;
      return true;
    }
    // With the default maxLine_ this cannot hold, so the + 1 below does not overflow.
    if (end_ - begin_ > maxLine_) {
      const std::size_t cut = maxLine_ + 1;
      line.assign(data + begin_, cut);
      position_ += static_cast<std::int64_t>(cut);
      begin_ += cut;
      return true;
    }
    searched = end_ - begin_;  // relative: fill() moves the unread part to the front
    if (!fill()) {
      // Nothing left after the last LF means the end, not an empty line: a, LF, b, LF gives two
      // lines.
      if (end_ == begin_) return false;
      line.assign(buffer_.data() + begin_, end_ - begin_);  // the last line has no LF
      position_ += static_cast<std::int64_t>(end_ - begin_);
      begin_ = end_;
      return true;
    }
  }
}

}  // namespace mura

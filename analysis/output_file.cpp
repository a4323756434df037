#include "analysis/output_file.h"

#include <cerrno>

namespace mura {

namespace {
constexpr std::size_t bufferSize = 256 * 1024;
}

OutputFile::Buffer::Buffer(OutputFile& owner) : owner_(owner) {}

bool OutputFile::Buffer::drain() {
  std::streamsize n = pptr() - pbase();
  if (n > 0) {
    if (!owner_.open_ || owner_.file_.sputn(pbase(), n) != n) owner_.fail();
    if (owner_.digest_) owner_.digest_->add(owner_.drained_, pbase(), static_cast<std::size_t>(n));
    owner_.drained_ += static_cast<std::uint64_t>(n);
  }
  setp(owner_.buffer_.data(), owner_.buffer_.data() + owner_.buffer_.size());
  return !owner_.failed_;
}

int OutputFile::Buffer::overflow(int c) {
  if (!drain()) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
  }
  return traits_type::not_eof(c);
}

int OutputFile::Buffer::sync() {
  return drain() ? 0 : -1;
}

OutputFile::OutputFile() : buffer_(bufferSize), streamBuffer_(*this), stream_(&streamBuffer_) {
  streamBuffer_.drain();
}

OutputFile::~OutputFile() {
  close();
}

bool OutputFile::create(const std::string& path, store::FileDigest* digest) {
  close();
  digest_ = digest;
  failed_ = false;
  error_ = 0;
  drained_ = 0;
  stream_.clear();
  open_ = file_.open(path, std::ios::out | std::ios::binary | std::ios::trunc) != nullptr;
  return open_;
}

std::uint64_t OutputFile::position() const {
  return drained_ + streamBuffer_.pending();
}

bool OutputFile::overwrite(std::uint64_t offset, std::string_view bytes) {
  if (!streamBuffer_.drain() || !open_) return false;
  auto at = static_cast<std::streamoff>(offset);
  if (file_.pubseekpos(at) != at ||
      file_.sputn(bytes.data(), static_cast<std::streamsize>(bytes.size())) !=
          static_cast<std::streamsize>(bytes.size()) ||
      file_.pubseekoff(0, std::ios::end) < 0)
    fail();
  if (digest_) digest_->overwrite(offset, bytes);
  return !failed_;
}

void OutputFile::fail() {
  if (!failed_) error_ = errno != 0 ? errno : EIO;
  failed_ = true;
}

bool OutputFile::close() {
  if (!open_) return !failed_;
  streamBuffer_.drain();
  if (file_.close() == nullptr) fail();
  open_ = false;
  return !failed_ && stream_.good();
}

}  // namespace mura

/*
 * Gathers stream output in one buffer and writes it at offsets the class tracks itself. Bytes go
 * from stream_ into Buffer's put area; drain passes them to the file and the digest when the area
 * is full, on a flush, before an overwrite and at close. A failure sticks in failed_ until the
 * next create.
 */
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
    if (!owner_.open_ ||
        !owner_.file_.writeAt(owner_.drained_, std::string_view(pbase(), static_cast<std::size_t>(n))))
      owner_.fail();
    else
      owner_.file_.startWriteBack(owner_.drained_, static_cast<std::uint64_t>(n));
    if (owner_.digest_) owner_.digest_->add(owner_.drained_, pbase(), static_cast<std::size_t>(n));
    // Advances after a failed write too, so position() still counts the bytes taken in.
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
  // Gives the stream its put area. Buffer's own constructor is too early for this, as drain reads
  // failed_, which is initialised after streamBuffer_.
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
  open_ = file_.createNew(path);
  return open_;
}

std::uint64_t OutputFile::position() const {
  return drained_ + streamBuffer_.pending();
}

bool OutputFile::overwrite(std::uint64_t offset, std::string_view bytes) {
  // Pending bytes go out first: with 100 of them due at offset 4096, a patch at 4100 would
  // otherwise be undone by the next drain.
  if (!streamBuffer_.drain() || !open_) return false;
  if (!file_.writeAt(offset, bytes)) fail();
  if (digest_) digest_->overwrite(offset, bytes);
  return !failed_;
}

void OutputFile::fail() {
  if (!failed_) error_ = file_.error() != 0 ? file_.error() : errno != 0 ? errno : EIO;
  failed_ = true;
}

bool OutputFile::close() {
  if (!open_) return !failed_;
  streamBuffer_.drain();
  if (!file_.close()) fail();
  // Cleared only after the drain, which writes nothing once open_ is false.
  open_ = false;
  return !failed_ && stream_.good();
}

}  // namespace mura

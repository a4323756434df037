#include "app/cli/standard_output.h"

#include <array>
#include <cstdio>
#include <streambuf>

namespace mura::cli {

namespace {

// The report in large writes to the C library's standard output; a failed write leaves the stream
// bad, and finishReport tells it.
class StdoutBuffer : public std::streambuf {
 public:
  StdoutBuffer() { setp(buffer_.data(), buffer_.data() + buffer_.size()); }
  ~StdoutBuffer() override { sync(); }

 protected:
  int_type overflow(int_type c) override {
    if (!drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) sputc(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
  }

  int sync() override { return drain() && std::fflush(stdout) == 0 ? 0 : -1; }

 private:
  bool drain() {
    const auto size = static_cast<std::size_t>(pptr() - pbase());
    const bool ok = std::fwrite(pbase(), 1, size, stdout) == size;
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return ok && !std::ferror(stdout);
  }

  std::array<char, 1 << 16> buffer_;
};

}  // namespace

std::ostream& reportOutput() {
  static StdoutBuffer buffer;
  static std::ostream stream(&buffer);
  return stream;
}

int finishReport() {
  std::ostream& out = reportOutput();
  out.flush();
  if (out) return 0;
  std::fprintf(stderr, "mura-cli: standard output: could not be written\n");
  return 1;
}

}  // namespace mura::cli

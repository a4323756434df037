/*
 * Report text written to reportOutput() passes through LfBuffer, which gathers it in memory, turns
 * CR LF into LF and hands it to stdout in large pieces. A failed write puts the stream in an error
 * state that lasts, so finishReport, called after the last output, also notices a failure from
 * earlier in the report.
 */
#include "app/cli/lf_output.h"

#include <cstdio>
#include <cstring>
#include <streambuf>
#include <string>

namespace mura::cli {

namespace {

class LfBuffer : public std::streambuf {
 public:
  ~LfBuffer() override {
    if (pendingCr_) out_.push_back('\r');
    sync();
  }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return sync() == 0 ? traits_type::not_eof(c) : c;
    const char ch = traits_type::to_char_type(c);
    return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
  }

  std::streamsize xsputn(const char* s, std::streamsize n) override {
    const char* at = s;
    const char* end = s + n;
    while (at < end) {
      // Settles a CR that ended the previous piece: "a\r" followed by "\nb" comes out as "a\nb",
      // while "a\r" followed by "b" keeps its CR.
      if (pendingCr_) {
        pendingCr_ = false;
        if (*at != '\n') out_.push_back('\r');
      }
      // Everything up to the next CR as it is.
      const char* cr = static_cast<const char*>(std::memchr(at, '\r', static_cast<std::size_t>(end - at)));
      const char* stop = cr ? cr : end;
      out_.append(at, stop);
      at = stop;
      if (cr) {
        pendingCr_ = true;
        ++at;
      }
    }
    if (out_.size() >= 1 << 16 && !drain()) return 0;
    return n;
  }

  // A CR not yet followed by anything stays pending: the LF may come with the next write.
  int sync() override { return drain() && std::fflush(stdout) == 0 ? 0 : -1; }

 private:
  bool drain() {
    const bool ok = std::fwrite(out_.data(), 1, out_.size(), stdout) == out_.size();
    // Cleared even after a failed write, so the same text is not sent twice.
    out_.clear();
    return ok && !std::ferror(stdout);
  }

  std::string out_;
  bool pendingCr_ = false;
};

}  // namespace

std::ostream& reportOutput() {
  static LfBuffer buffer;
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

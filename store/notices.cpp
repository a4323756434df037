#include "store/notices.h"

#include <cstdio>
#include <cstdlib>

namespace mura {

namespace {

// The command-line companion's notices: text on standard error; it cannot ask, so a box with OK
// answers ok, and one with only Yes/No answers yes.
class StandardErrorNotices : public Notices {
 public:
  NoticeReply message(std::string_view text, NoticeKind, unsigned buttons) override {
    print(text);
    if (buttons & buttonOk) return NoticeReply::ok;
    if (buttons & buttonYes) return NoticeReply::yes;
    return NoticeReply::cancel;
  }
  [[noreturn]] void fatal(std::string_view text) override {
    print(text);
    std::exit(1);
  }
  void outOfMemory() override { print("Very low memory"); }

 private:
  static void print(std::string_view text) {
    if (!text.empty() && text.front() == '\x03') text.remove_prefix(1);
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    std::fflush(stderr);
  }
};

StandardErrorNotices defaultNotices;
Notices* current = nullptr;

}  // namespace

Notices& notices() {
  return current ? *current : defaultNotices;
}

void setNotices(Notices* n) {
  current = n;
}

void fatalError(std::string_view text) {
  notices().fatal(text);
  std::exit(1);  // an implementation that returned anyway must not let the caller go on
}

void lowMemoryWarning() {
  notices().message("Low Memory; action incomplete", NoticeKind::warning, buttonOk);
}

}  // namespace mura

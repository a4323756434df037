#pragma once
// How the engines tell the user something. analysis/, store/ and reports/ never draw: they call this
// interface, which the program in use provides. The full-screen program shows message boxes, a busy
// box and a progress window; the command-line companion prints to standard error; tests record.
//
// Call order: progressBegin, any number of progressAdvance, progressEnd (likewise busyBegin/busyEnd).
// Indicators may nest at most one of each kind. fatal() never returns: after its message the program
// ends with exit status 1 (the full-screen program restores the terminal first).
#include <string_view>

namespace mura {

enum class NoticeKind { warning, error, information, confirmation };

enum NoticeButton : unsigned { buttonOk = 1, buttonCancel = 2, buttonYes = 4, buttonNo = 8 };

enum class NoticeReply { ok, cancel, yes, no };

class Notices {
 public:
  virtual ~Notices() = default;
  // A message box: the kind gives the title, the buttons the choices. A text that begins with the
  // character 3 is shown centred. Esc answers cancel.
  virtual NoticeReply message(std::string_view text, NoticeKind kind, unsigned buttons) = 0;
  // Tone, error box with the text centred, then exit status 1. Never returns.
  [[noreturn]] virtual void fatal(std::string_view text) = 0;
  // The application's answer to an exhausted safety pool: "Very low memory".
  virtual void outOfMemory() = 0;
  // The indicators show nothing unless the program has a screen to show them on.
  virtual void progressBegin(std::string_view /*title*/) {}
  virtual void progressAdvance() {}
  virtual void progressEnd() {}
  // A busy box named for the activity; topRightCorner keeps it in the desktop's corner, without shadow.
  virtual void busyBegin(std::string_view /*text*/, bool /*topRightCorner*/) {}
  virtual void busyEnd() {}
};

// The notices in force: the program sets its own at start; the default prints to standard error.
Notices& notices();
// Installs n (not owned); nullptr restores the default.
void setNotices(Notices* n);

// The common routines every layer uses the same way.
[[noreturn]] void fatalError(std::string_view text);
// "Low Memory; action incomplete", warning, OK.
void lowMemoryWarning();

// Scoped indicators: begin on construction, end on destruction.
class ProgressScope {
 public:
  explicit ProgressScope(std::string_view title) { notices().progressBegin(title); }
  ~ProgressScope() { notices().progressEnd(); }
  ProgressScope(const ProgressScope&) = delete;
  ProgressScope& operator=(const ProgressScope&) = delete;
  void advance() { notices().progressAdvance(); }
};

class BusyScope {
 public:
  explicit BusyScope(std::string_view text, bool topRightCorner = false) {
    notices().busyBegin(text, topRightCorner);
  }
  ~BusyScope() { notices().busyEnd(); }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;
};

}  // namespace mura

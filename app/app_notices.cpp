#include "app/app_notices.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/busy_box.h"
#include "app/progress_window.h"
#include "store/memory.h"
#include "store/system_services.h"
#include "tv/app/program.h"
#include "tv/controls/message_box.h"
#include "tv/data/memory.h"
#include "tv/platform/backend.h"

namespace mura {

namespace {

ushort boxFlags(NoticeKind kind, unsigned buttons) {
  ushort flags = 0;
  switch (kind) {
    case NoticeKind::warning:
      flags = mfWarning;
      break;
    case NoticeKind::error:
      flags = mfError;
      break;
    case NoticeKind::information:
      flags = mfInformation;
      break;
    case NoticeKind::confirmation:
      flags = mfConfirmation;
      break;
  }
  if (buttons & buttonOk) flags |= mfOKButton;
  if (buttons & buttonCancel) flags |= mfCancelButton;
  if (buttons & buttonYes) flags |= mfYesButton;
  if (buttons & buttonNo) flags |= mfNoButton;
  return flags;
}

NoticeReply replyFor(ushort command) {
  switch (command) {
    case cmOK:
      return NoticeReply::ok;
    case cmYes:
      return NoticeReply::yes;
    case cmNo:
      return NoticeReply::no;
    default:
      return NoticeReply::cancel;
  }
}

// Puts an indicator on the desktop and shows it before the slow work blocks the event loop.
void showIndicator(TView* view) {
  if (TProgram::application == nullptr || TProgram::deskTop == nullptr) return;
  TProgram::deskTop->insert(view);
  TBackend::current()->flush();
}

// The standard box shows four lines of 35 characters. A longer text (a drive refused for another
// tree names two paths and the way on) gets a box wide and tall enough to show it whole.
ushort showMessage(std::string_view text, ushort flags) {
  constexpr std::size_t standardRoom = 35 * 4 - 24;  // what is left after wrapping at words
  if (text.size() <= standardRoom || TProgram::deskTop == nullptr) return messageBox(text, flags);
  const TPoint area = TProgram::deskTop->size;
  const int width = std::min(area.x, 72);
  const int perLine = std::max(10, width - 5 - 12);
  const int height = std::min(area.y, static_cast<int>(text.size()) / perLine + 1 + 5);
  TRect r(0, 0, width, height);
  r.move((area.x - width) / 2, (area.y - height) / 2);
  return messageBoxRect(r, text, flags);
}

bool poolExhausted() {
  return TVMemMgr::safetyPoolExhausted();
}

}  // namespace

NoticeReply AppNotices::message(std::string_view text, NoticeKind kind, unsigned buttons) {
  return replyFor(showMessage(text, boxFlags(kind, buttons)));
}

void AppNotices::fatal(std::string_view text) {
  store::bell();
  std::string shown = "\x03";
  shown += text;
  // A stop that names a file and the way on is read whole, as long messages are.
  showMessage(shown, mfError | mfOKButton);
  // The back end gives the terminal back on exit; suspending first makes sure nothing of the
  // screen is left behind the shell prompt.
  if (TProgram::application != nullptr) TProgram::application->suspend();
  std::exit(1);
}

void AppNotices::outOfMemory() {
  if (TProgram::application != nullptr)
    TProgram::application->outOfMemory();
  else
    messageBox("Very low memory", mfError | mfOKButton);
}

void AppNotices::progressBegin(std::string_view title) {
  progressEnd();
  auto* window = new TProgressWindow(title);
  if (TProgram::application == nullptr || TProgram::application->validView(window) == nullptr) return;
  progress_ = window;
  showIndicator(progress_);
}

void AppNotices::progressAdvance() {
  if (progress_ == nullptr) return;
  progress_->advance();
}

void AppNotices::progressEnd() {
  if (progress_ == nullptr) return;
  progress_->finish();
  TObject::destroy(progress_);
  progress_ = nullptr;
}

void AppNotices::busyBegin(std::string_view text, bool topRightCorner) {
  busyEnd();
  TDialog* box = makeBusyBox(text);
  if (topRightCorner) {
    box->setState(sfShadow, false);
    box->options &= ~ofCentered;
  }
  if (TProgram::application == nullptr || TProgram::application->validView(box) == nullptr) return;
  busy_ = box;
  showIndicator(busy_);
}

void AppNotices::busyEnd() {
  if (busy_ == nullptr) return;
  TObject::destroy(busy_);
  busy_ = nullptr;
}

void installAppNotices() {
  static AppNotices appNotices;
  setNotices(&appNotices);
  store::setMemoryLowProbe(&poolExhausted);
}

}  // namespace mura

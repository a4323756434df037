#pragma once
// The full-screen program's notices: message boxes, the busy box and the progress window on the
// desktop, and the fatal stop with the terminal given back.
#include "store/notices.h"

class TDialog;
class TProgressWindow;

namespace mura {

class AppNotices : public Notices {
 public:
  NoticeReply message(std::string_view text, NoticeKind kind, unsigned buttons) override;
  [[noreturn]] void fatal(std::string_view text) override;
  void outOfMemory() override;
  void progressBegin(std::string_view title) override;
  void progressAdvance() override;
  void progressEnd() override;
  void busyBegin(std::string_view text, bool topRightCorner) override;
  void busyEnd() override;

 private:
  TProgressWindow* progress_ = nullptr;
  TDialog* busy_ = nullptr;
};

// Installs the program's notices and wires the machine layer's low-memory probe to the safety pool.
void installAppNotices();

}  // namespace mura

#pragma once
// Notices that record what the engines tell the user, for tests. Messages are answered with a reply
// chosen by the test (ok by default, or a queue of replies in order). fatal() records the text and
// ends the process with exit status 1, so fatal paths are tested with death tests.
#include <deque>
#include <string>
#include <vector>

#include "store/notices.h"

namespace mura::testing {

struct RecordedMessage {
  std::string text;
  NoticeKind kind;
  unsigned buttons;
};

class RecordingNotices : public Notices {
 public:
  RecordingNotices();            // installs itself
  ~RecordingNotices() override;  // restores the default
  RecordingNotices(const RecordingNotices&) = delete;
  RecordingNotices& operator=(const RecordingNotices&) = delete;

  NoticeReply message(std::string_view text, NoticeKind kind, unsigned buttons) override;
  [[noreturn]] void fatal(std::string_view text) override;
  void outOfMemory() override;
  void progressBegin(std::string_view title) override;
  void progressAdvance() override;
  void progressEnd() override;
  void busyBegin(std::string_view text, bool topRightCorner) override;
  void busyEnd() override;

  // The answer to every later message (after the queued ones are used up).
  void answer(NoticeReply reply) { reply_ = reply; }
  // Answers for the next messages, in order.
  void queueAnswer(NoticeReply reply) { queued_.push_back(reply); }

  std::vector<RecordedMessage> messages;
  std::vector<std::string> progressTitles;
  std::vector<std::string> busyTexts;
  std::string fatalText;
  int progressCount = 0;  // advances since the last progressBegin
  int totalAdvances = 0;
  int outOfMemoryCount = 0;
  bool progressOpen = false;
  bool busyOpen = false;

  // The texts of all messages, in order.
  std::vector<std::string> texts() const;
  bool saw(std::string_view text) const;

 private:
  NoticeReply reply_ = NoticeReply::ok;
  std::deque<NoticeReply> queued_;
};

}  // namespace mura::testing

/*
 * Installs itself as the current notices object for its lifetime and keeps what it is told in
 * public members that a test reads afterwards. Replies come from the queue first, then from the
 * standing answer.
 */
#include "recording_notices.h"

#include <cstdio>
#include <cstdlib>

namespace mura::testing {

RecordingNotices::RecordingNotices() {
  setNotices(this);
}

RecordingNotices::~RecordingNotices() {
  setNotices(nullptr);
}

NoticeReply RecordingNotices::message(std::string_view text, NoticeKind kind, unsigned buttons) {
  messages.push_back({std::string(text), kind, buttons});
  if (!queued_.empty()) {
    NoticeReply r = queued_.front();
    queued_.pop_front();
    return r;
  }
  return reply_;
}

void RecordingNotices::fatal(std::string_view text) {
  fatalText = std::string(text);
  // The view need not end in a null byte, hence the explicit length. Printing matters because a
  // death test runs this in a child process: fatalText is lost with it, but stderr can be matched.
  std::fprintf(stderr, "fatal: %.*s\n", static_cast<int>(text.size()), text.data());
  std::exit(1);
}

void RecordingNotices::outOfMemory() {
  ++outOfMemoryCount;
}

void RecordingNotices::progressBegin(std::string_view title) {
  progressTitles.emplace_back(title);
  // Restarts for each title, while totalAdvances keeps counting across them.
  progressCount = 0;
  progressOpen = true;
}

void RecordingNotices::progressAdvance() {
  ++progressCount;
  ++totalAdvances;
}

void RecordingNotices::progressEnd() {
  progressOpen = false;
}

void RecordingNotices::busyBegin(std::string_view text, bool) {
  busyTexts.emplace_back(text);
  busyOpen = true;
}

void RecordingNotices::busyEnd() {
  busyOpen = false;
}

std::vector<std::string> RecordingNotices::texts() const {
  std::vector<std::string> out;
  for (const auto& m : messages) out.push_back(m.text);
  return out;
}

bool RecordingNotices::saw(std::string_view text) const {
  for (const auto& m : messages)
    if (m.text == text) return true;
  return false;
}

}  // namespace mura::testing

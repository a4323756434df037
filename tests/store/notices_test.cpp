/*
 * Checks where user notices go: to standard error by default, or to a recorder while one exists.
 * The recorder takes over the global target when constructed and gives it back when destroyed, so
 * its scope decides who receives a message.
 */
#include "store/notices.h"

#include <gtest/gtest.h>

#include "support/recording_notices.h"

namespace mura {
namespace {

TEST(Notices, DefaultPrintsToStandardErrorAndAnswersOk) {
  ::testing::internal::CaptureStderr();
  // The leading control byte is not printed. The default answers ok even where cancel is offered,
  // so a confirmation passes unattended.
  NoticeReply reply = notices().message("\003OK to delete analyses of drive C: ?", NoticeKind::confirmation,
                                        buttonOk | buttonCancel);
  lowMemoryWarning();
  notices().outOfMemory();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "OK to delete analyses of drive C: ?\nLow Memory; action incomplete\nVery low memory\n");
  EXPECT_EQ(reply, NoticeReply::ok);
}

TEST(NoticesDeathTest, FatalErrorEndsWithStatusOne) {
  EXPECT_EXIT(fatalError(" QLR log 030"), ::testing::ExitedWithCode(1), " QLR log 030");
  // Runs in a child process, as the call ends it. Even with a recorder in place the text must
  // reach standard error.
  EXPECT_EXIT(
      {
        testing::RecordingNotices recorded;
        fatalError("GoR 002");
      },
      ::testing::ExitedWithCode(1), "GoR 002");
}

TEST(Notices, RecordingNoticesAnswerAsToldAndRestoreTheDefault) {
  {
    testing::RecordingNotices recorded;
    recorded.queueAnswer(NoticeReply::cancel);
    EXPECT_EQ(notices().message("first", NoticeKind::warning, buttonOk | buttonCancel), NoticeReply::cancel);
    // The queue held one answer; once it is used up, the reply is ok again.
    EXPECT_EQ(notices().message("second", NoticeKind::warning, buttonOk), NoticeReply::ok);
    {
      ProgressScope progress("C:\\ Paths");
      progress.advance();
      progress.advance();
      BusyScope busy("Loading");
      EXPECT_TRUE(recorded.busyOpen);
    }
    EXPECT_EQ(recorded.texts(), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(recorded.progressCount, 2);
    EXPECT_FALSE(recorded.progressOpen);
    EXPECT_FALSE(recorded.busyOpen);
    EXPECT_EQ(&notices(), &recorded);
  }
  ::testing::internal::CaptureStderr();
  notices().message("back", NoticeKind::information, buttonOk);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "back\n");
}

}  // namespace
}  // namespace mura

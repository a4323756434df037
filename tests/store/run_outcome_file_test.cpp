// The run outcome file: what is written reads back the same, and anything else is no outcome.
#include "store/run_outcome_file.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace mura::store {
namespace {

TEST(RunOutcomeFile, ReadsBackWhatWasWrittenAndRefusesAnythingElse) {
  testing::TempDir dir;
  const std::string file = dir.path() + "/MURAC.RUN";
  EXPECT_FALSE(readRunOutcome(file));  // none yet
  // A message is kept on its one line.
  ASSERT_TRUE(
      writeRunOutcome(file, {"skipped", "not_present", 1767300000, 1234, "Drive D: gone\nnext line"}));
  EXPECT_EQ(dir.readFile("MURAC.RUN"),
            "MURA Run\noutcome skipped\nreason not_present\nstarted 1767300000\nmilliseconds 1234\n"
            "message Drive D: gone next line\n");
  const auto read = readRunOutcome(file);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->outcome, "skipped");
  EXPECT_EQ(read->reason, "not_present");
  EXPECT_EQ(read->started, 1767300000);
  EXPECT_EQ(read->milliseconds, 1234);
  EXPECT_EQ(read->message, "Drive D: gone next line");

  for (const std::string bytes :
       {"", "MURA Root\noutcome analyzed\nstarted 1\nmilliseconds 1\n",
        "MURA Run\noutcome lost\nstarted 1\nmilliseconds 1\n",
        "MURA Run\noutcome analyzed\nstarted -1\nmilliseconds 1\n",
        "MURA Run\noutcome analyzed\nstarted 99999999999999999999\nmilliseconds 1\n",
        "MURA Run\noutcome analyzed\nmilliseconds 1\n"}) {
    SCOPED_TRACE(bytes);
    dir.writeFile("MURAC.RUN", bytes);
    EXPECT_FALSE(readRunOutcome(file));
  }
}

}  // namespace
}  // namespace mura::store

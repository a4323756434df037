// The growth report's text and the human sizes beside the exact numbers.
#include <gtest/gtest.h>

#include <climits>
#include <sstream>

#include "log_fixture.h"
#include "reports/growth_text.h"
#include "reports/human_size.h"

namespace mura::testing {
namespace {

TEST(HumanSize, PowersOf1024WithOneDecimal) {
  const std::pair<std::uint64_t, const char*> sizes[] = {
      {0, "0 B"},
      {1023, "1023 B"},
      {1024, "1.0 KiB"},
      {1536, "1.5 KiB"},
      {1048524, "1023.9 KiB"},
      {1048525, "1.0 MiB"},  // 1023.95 KiB would print as 1024.0 KiB
      {5ull << 30, "5.0 GiB"},
      {UINT64_MAX, "16.0 EiB"},
  };
  for (const auto& [bytes, text] : sizes) EXPECT_EQ(humanSize(bytes), text) << bytes;
  EXPECT_EQ(humanChange(0), "0 B");
  EXPECT_EQ(humanChange(-4096), "-4.0 KiB");
  EXPECT_EQ(humanChange(12), "+12 B");
  EXPECT_EQ(humanChange(INT64_MIN), "-8.0 EiB");
}

TEST(GrowthText, HeadRankingsAndUnknownAnalyses) {
  useUtc();
  Growth g;
  g.baseline = 2;
  g.last = 5;
  g.baselineTime = 1700000000;
  g.lastTime = 1700086400;
  g.analyses = 3;
  g.unknown = 1;
  g.files = 1;
  g.bytes = 40000000000;
  g.grown = {{"C:\\home\\ann\\videos\\", 3, 40000004096}, {"C:\\tmp\\", 123456789012, 1}};
  std::ostringstream out;
  writeGrowthText(g, {GrowthKey::bytes, true, 0}, "MURAC.LOG", out);
  EXPECT_EQ(out.str(),
            "Growth of MURAC.LOG by bytes, with subdirectories\r\n"
            "Since record 2 (23/11/14 22:13) to record 5 (23/11/15 22:13): 3 analyses\r\n"
            "Drive change: +1 files, +40000000000 bytes (+37.3 GiB)\r\n"
            "Not known for 1 of the analyses (made before growth was recorded, or first analyses)\r\n"
            "\r\n"
            "Largest growth\r\n"
            "        BYTES       SIZE      FILES  PATH\r\n"
            " +40000004096  +37.3 GiB         +3  C:\\home\\ann\\videos\\\r\n"
            "           +1       +1 B +123456789012  C:\\tmp\\\r\n"
            "\r\n"
            "Largest shrinkage\r\n"
            "(none)\r\n");
  std::ostringstream empty;
  writeGrowthText(Growth{}, {}, "MURAD.LOG", empty);
  EXPECT_EQ(empty.str(), "Growth of MURAD.LOG by bytes\r\nThe log holds no analysis.\r\n");
}

}  // namespace
}  // namespace mura::testing

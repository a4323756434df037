// The growth report's text, the human sizes beside the exact numbers, and a damaged growth file.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <sstream>

#include "log_fixture.h"
#include "reports/growth_text.h"
#include "reports/human_size.h"
#include "reports/log_reader.h"
#include "store/growth_file.h"
#include "support/recording_notices.h"
#include "support/temp_dir.h"

namespace mura::testing {
namespace {

TEST(HumanSize, PowersOf1024WithOneDecimal) {
  // The unit changes where rounding to one decimal would reach 1024.0: 1023.95 * 1024 = 1048524.8,
  // which lies between the two neighbouring cases. Plain bytes have no decimal.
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
  // The magnitude 2^63 does not fit a signed 64-bit number, so plain signed negation would
  // overflow here.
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
  // The totals deliberately disagree with the rows below, which shows that the writer prints the
  // fields it is given and does not add up the rows.
  g.files = 1;
  g.bytes = 40000000000;
  // The second row's file count is wider than its column; it must push the path to the right and
  // not be cut. No shrunk rows are set, hence "(none)".
  g.grown = {{"C:\\home\\ann\\videos\\", 3, 40000004096}, {"C:\\tmp\\", 123456789012, 1}};
  std::ostringstream out;
  writeGrowthText(g, {GrowthKey::bytes, true, 0}, "MURAC.LOG", out, LineEnd::crLf);
  EXPECT_EQ(out.str(),
            "Growth of MURAC.LOG by bytes, with subdirectories\r\n"
            "Since record 2 (23/11/14 22:13) to record 5 (23/11/15 22:13): 3 analyses\r\n"
            "Drive change: +1 files, +40000000000 bytes (+37.3 GiB)\r\n"
            "Not known for 1 of the analyses (made before growth was recorded, or first analyses)\r\n"
            "\r\n"
            "Largest growth\r\n"
            "        BYTES        SIZE      FILES  PATH\r\n"
            " +40000004096   +37.3 GiB         +3  C:\\home\\ann\\videos\\\r\n"
            "           +1        +1 B +123456789012  C:\\tmp\\\r\n"
            "\r\n"
            "Largest shrinkage\r\n"
            "(none)\r\n");
  std::ostringstream empty;
  // Default options also drop "with subdirectories" from the title.
  writeGrowthText(Growth{}, {}, "MURAD.LOG", empty, LineEnd::crLf);
  EXPECT_EQ(empty.str(), "Growth of MURAD.LOG by bytes\r\nThe log holds no analysis.\r\n");
}

// A name's control and invalid bytes are written as the screen shows them, never raw: a CR byte would
// end the line.
TEST(GrowthText, FileNamesAreEscaped) {
  FileGrowth g;
  g.baseline = 1;
  g.last = 2;
  g.analyses = 1;
  g.grown = {{"\\d\x01\\caf\xE9.txt", 5, -1, {}}};
  g.shrunk = {{"\\d\x01\\a\rb", -5, -1, {}}};
  std::ostringstream out;
  // With LF line ends, a CR in the output can only come from a name, which the last check relies
  // on.
  writeFileGrowthText(g, "MURAC.LOG", "\\d\x01\\", out, LineEnd::lf);
  const std::string text = out.str();
  EXPECT_EQ(text.substr(0, text.find('\n')), "Growth of MURAC.LOG by file in \\d%01\\");
  EXPECT_NE(text.find("  \\d%01\\caf%E9.txt\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  \\d%01\\a%0Db\n"), std::string::npos) << text;
  EXPECT_EQ(text.find('\r'), std::string::npos);
}

// A growth file damaged at random (bytes changed, cut, blocks doubled): the growth is always a result,
// and only the blocks the damage did not touch count.
TEST(GrowthFileDamage, RandomDamageLeavesADefinedResult) {
  TempDir folder;
  std::vector<FixtureRecord> records(6);
  std::string log = logHead(6);
  std::vector<store::GrowthBlock> blocks;
  // The first record gets no block, so 6 records give 5 blocks. A block holds the offset at which
  // its record starts, so it must be made before the record's text is appended to the log.
  for (std::size_t i = 0; i < records.size(); ++i) {
    records[i].time = 1700000000 + static_cast<std::int64_t>(i) * 60;
    if (i > 0)
      blocks.push_back({log.size(), records[i].time, {{"C:\\d" + std::to_string(i) + "\\", 1, 100}}});
    log += recordText(records[i]);
  }
  folder.writeFile("MURAC.LOG", log);
  folder.writeFile("MURAC.PTH", pathListBytes(0, {}));
  std::ostringstream sound;
  store::putGrowthHead(sound);
  for (const auto& b : blocks) store::putGrowthBlock(sound, b);
  const std::string good = sound.str();

  // The fixed seed makes a failing round repeatable by its number.
  std::mt19937 rng(14);
  RecordingNotices notices;
  for (int round = 0; round < 2000; ++round) {
    std::string bad = good;
    // Either one to four bytes are overwritten, or the file is cut to a shorter length, possibly
    // to nothing, or a tail is appended again. The tail may start inside a block, and a whole
    // block repeated in it must not count twice.
    switch (rng() % 3) {
      case 0:
        for (int k = 1 + static_cast<int>(rng() % 4); k > 0; --k)
          bad[rng() % bad.size()] = static_cast<char>(rng());
        break;
      case 1:
        bad.resize(rng() % bad.size());
        break;
      default:
        bad += bad.substr(12 + rng() % (bad.size() - 12));
    }
    folder.writeFile("MURAC.GRW", bad);
    LogReader reader(folder / "MURAC.LOG");
    const Growth g = computeGrowth(reader, 1, {});
    // The log itself is undamaged, so the count stays at 5 whatever happens to the growth file.
    ASSERT_EQ(g.analyses, 5u);
    ASSERT_LE(g.unknown, 5u);
    // A block counts wholly or not at all. If damage spoils two of the five, unknown is 2, and the
    // rest must give exactly 3 files and 300 bytes; an altered number that was accepted would
    // break the equality.
    const auto counted = static_cast<std::int64_t>(g.analyses - g.unknown);
    ASSERT_EQ(g.files, counted) << round;  // each sound block adds one file
    ASSERT_EQ(g.bytes, 100 * counted) << round;
  }
}

}  // namespace
}  // namespace mura::testing

#include <gtest/gtest.h>

#include "store/change_size_file.h"
#include "store/change_size_format.h"
#include "store/fnv_check.h"
#include "support/temp_dir.h"

namespace mura {
namespace {

using store::ChangeSize;
using store::ChangeSizeBlock;
using store::ChangeSizeFile;

std::string quad(std::uint64_t v) {
  std::string bytes;
  for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<char>(v >> (8 * i)));
  return bytes;
}

class ChangeSizeFileTest : public ::testing::Test {
 public:
  // Blocks for the records at 11 and 200, written one run after the other.
  void writeTwo() {
    ASSERT_TRUE(store::writeChangeSizeFile(temp / "none", temp / "a.SIZ", first));
    ASSERT_TRUE(store::writeChangeSizeFile(temp / "a.SIZ", temp / "b.SIZ", second));
  }
  testing::TempDir temp;
  const ChangeSizeBlock first{11, 1700000000, {{40, 5242880}, {70, 6}}};
  const ChangeSizeBlock second{200, 1700000600, {{45, 1ull << 40}}};
};

TEST_F(ChangeSizeFileTest, BytesOfTheFormat) {
  writeTwo();
  const std::string entries = quad(45) + quad(1ull << 40);
  std::string block = quad(200) + quad(1700000600) + quad(1) + quad(store::fnvCheck(entries)) + entries;
  const std::string bytes = temp.readFile("b.SIZ");
  EXPECT_EQ(bytes.substr(0, 11), std::string("\x0a") + "MURA Sizes");
  EXPECT_EQ(bytes.size(), 11u + 2 * 32 + 3 * 16);
  EXPECT_EQ(bytes.substr(bytes.size() - block.size()), block);

  ChangeSizeFile file(temp / "b.SIZ");
  ASSERT_TRUE(file.sizesOf(11, 1700000000));
  EXPECT_EQ((*file.sizesOf(11, 1700000000))[0].size, 5242880u);
  EXPECT_EQ((*file.sizesOf(200, 1700000600))[0].size, 1ull << 40);
  // Another log's record at the same place, and a record without a block, have no sizes.
  EXPECT_FALSE(file.sizesOf(11, 1700000001));
  EXPECT_FALSE(file.sizesOf(100, 1700000000));
  EXPECT_FALSE(file.damaged());
}

TEST_F(ChangeSizeFileTest, ANewRecordDropsBlocksAtOrAfterItsPlace) {
  writeTwo();
  // The run after one that was never committed takes the same place as it.
  const ChangeSizeBlock again{200, 1700000900, {{50, 7}}};
  ASSERT_TRUE(store::writeChangeSizeFile(temp / "b.SIZ", temp / "c.SIZ", again));
  ChangeSizeFile file(temp / "c.SIZ");
  EXPECT_FALSE(file.sizesOf(200, 1700000600));
  EXPECT_EQ((*file.sizesOf(200, 1700000900))[0].size, 7u);
  EXPECT_EQ(file.allBlocks().size(), 2u);
  // A record without change lines writes no block: the old ones stay.
  ASSERT_TRUE(store::writeChangeSizeFile(temp / "c.SIZ", temp / "d.SIZ", {300, 1700001000, {}}));
  EXPECT_EQ(temp.readFile("d.SIZ"), temp.readFile("c.SIZ"));
}

TEST_F(ChangeSizeFileTest, DamageLosesOnlyWhatItTouches) {
  writeTwo();
  const std::string good = temp.readFile("b.SIZ");
  struct Case {
    const char* what;
    std::size_t at;
    bool firstKept, secondKept;
  } cases[] = {
      {"an entry of the first block", 11 + 32 + 8, false, true},
      {"the second block's count", 11 + 64 + 16, true, false},
      {"the signature", 3, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bad = good;
    bad[c.at] = static_cast<char>(bad[c.at] ^ 0x40);
    temp.writeFile("bad.SIZ", bad);
    ChangeSizeFile file(temp / "bad.SIZ");
    EXPECT_EQ(file.sizesOf(11, 1700000000).has_value(), c.firstKept);
    EXPECT_EQ(file.sizesOf(200, 1700000600).has_value(), c.secondKept);
    EXPECT_TRUE(file.damaged());
  }
  // Cut inside the second block: the first stays whole.
  temp.writeFile("cut.SIZ", good.substr(0, good.size() - 4));
  ChangeSizeFile cut(temp / "cut.SIZ");
  EXPECT_TRUE(cut.sizesOf(11, 1700000000));
  EXPECT_FALSE(cut.sizesOf(200, 1700000600));
}

}  // namespace
}  // namespace mura

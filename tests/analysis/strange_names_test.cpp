// Names and sizes beyond what the formats were made for: escaped names, paths too long to store, files
// over 4 GiB, long names. Every line stays one line of the grammar and the files stay monitored.
#include <gtest/gtest.h>

#include "analysis_fixture.h"

namespace mura::testing {
namespace {

using Lines = std::vector<std::string>;

class StrangeNames : public AnalysisTest {};

TEST_F(StrangeNames, ControlBytesBackslashAndTagsAreStoredEscapedAndStayMonitored) {
  file("plain", 1);
  analyze();
  file("line\nfeed", 1, baseTime);
  file("back\\slash", 2, baseTime);
  file("<nd>5", 3, baseTime);
  file("100%41", 4, baseTime);
  file("dir\nname/inner", 5, baseTime);
  analyze();
  Lines changes = lastChanges();
  std::sort(changes.begin(), changes.end());
  EXPECT_EQ(changes, (Lines{"A    \\%3Cnd>5 </n>", "A    \\100%2541 </n>", "A    \\back%5Cslash </n>",
                            "A    \\dir%0Aname\\inner </n>", "A    \\line%0Afeed </n>"}));
  expectGrammar(log());
  EXPECT_EQ(lastTotal("</nf>"), "6");

  setTime("line\nfeed", baseTime + 10);
  file("back\\slash", 7, baseTime + 10);
  file("dir\nname/inner", 5, baseTime + 10);
  analyze();
  // The root is stored first (it survived), then the directory that was new last time.
  EXPECT_EQ(lastChanges(), (Lines{"A    \\back%5Cslash </b>+5", "A    \\line%0Afeed </t>",
                                  "A    \\dir%0Aname\\inner </t>"}));
  analyze();
  EXPECT_TRUE(lastChanges().empty());
  expectGrammar(log());
}

TEST_F(StrangeNames, DirectoriesWhosePathCannotBeStoredAreCounted) {
  const std::string part(60, 'd');  // "C:\" + 4 such levels is 247 bytes, a fifth gives 308
  const std::string deep = part + "/" + part + "/" + part + "/" + part;
  file(deep + "/kept", 1);
  file(deep + "/" + part + "/lost", 1);
  analyze();
  EXPECT_EQ(lastTotal("</ps>"), "1");
  EXPECT_EQ(lastTotal("</nd>"), "5");
  EXPECT_EQ(lastTotal("</nf>"), "1");
  file(deep + "/kept", 2, baseTime + 4);
  dir("n/" + deep + "/" + part);  // new, and its deepest level too long
  analyze();
  const std::string dosDeep = part + "\\" + part + "\\" + part + "\\" + part;
  EXPECT_EQ(lastChanges(), (Lines{"A    \\" + dosDeep + "\\kept </b>+1"}));
  EXPECT_EQ(lastTotal("</ps>"), "2");
  EXPECT_EQ(lastTotal("</nd>"), "10");
  expectGrammar(log());
  analyze();
  EXPECT_TRUE(lastChanges().empty());
  EXPECT_EQ(lastTotal("</ps>"), "2");
  auto all = records(log());
  EXPECT_EQ(all.back()[all.back().size() - 3], "</ps>2");  // after the changes, before the counts
}

TEST_F(StrangeNames, LongNamesAreShortenedUniquelyAndStayMonitored) {
  const std::string a(255, 'a'), b = std::string(254, 'a') + "b";  // the longest names Linux has
  file(a, 1);
  file(b, 1);
  analyze();
  EXPECT_EQ(lastTotal("</nf>"), "2");
  setTime(b, baseTime + 2);
  analyze();
  Lines changes = lastChanges();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_TRUE(changes[0].ends_with(" </t>"));
  EXPECT_EQ(changes[0].rfind(std::string(200, 'a'), 6), 6u);
  expectGrammar(log());
}

TEST_F(StrangeNames, FilesOverFourGibibytesKeepExactSizes) {
  const std::uint64_t big = (5ULL << 30) + 3;
  file("big.img", big);
  file("small", 10);
  analyze();
  file("big.img", big + 1, baseTime + 2);
  file("small", big, baseTime + 2);
  analyze();
  EXPECT_EQ(lastChanges(), (Lines{"A    \\big.img </b>+1", "A    \\small </b>+5368709113"}));
  file("small", 10, baseTime + 4);
  analyze();
  EXPECT_EQ(lastChanges(), (Lines{"A    \\small </b>-5368709113"}));
  analyze();
  EXPECT_TRUE(lastChanges().empty());
  // The path list's byte sum wraps as its format says: (5 GiB + 4 + 10) mod 2^32.
  std::string pth = dataFile("MURAC.PTH");
  std::uint32_t sum = 0;
  for (int i = 0; i < 4; ++i)
    sum |= static_cast<std::uint32_t>(static_cast<unsigned char>(pth[12 + 4 + 2 + i])) << (8 * i);
  EXPECT_EQ(sum, static_cast<std::uint32_t>(big + 1 + 10));
}

}  // namespace
}  // namespace mura::testing

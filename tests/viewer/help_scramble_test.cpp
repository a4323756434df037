#include "viewer/help_scramble.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace mura::help {
namespace {

TEST(HelpScramble, EveryByteButTheEndOfFileMarkComesBack) {
  for (int b = 0; b < 256; ++b) {
    const auto p = static_cast<unsigned char>(b);
    const unsigned char s = scrambleByte(p);
    EXPECT_NE(s, endOfFileMark) << b;  // a stored file never holds the mark
    if (p != endOfFileMark) {
      EXPECT_EQ(unscrambleByte(s), p) << b;
    }
  }
  // The byte that would scramble to the mark is stored and read as it is.
  const unsigned char wouldBeMark = endOfFileMark ^ key;
  EXPECT_EQ(scrambleByte(wouldBeMark), wouldBeMark);
  EXPECT_EQ(unscrambleByte(wouldBeMark), wouldBeMark);
  EXPECT_EQ(scrambleByte('\n'), separator);
}

TEST(HelpScramble, StorableBytesAreExactlyThoseThatSurviveAPage) {
  for (int b = 0; b < 256; ++b) {
    const auto p = static_cast<unsigned char>(b);
    std::istringstream in(scramblePage(std::string(1, static_cast<char>(p))) + static_cast<char>(separator));
    char page[maxPageBytes + 1];
    readStoredPage(in, page);
    unscrambleInPlace(page);
    const bool survived = std::string(page) == std::string(1, static_cast<char>(p));
    EXPECT_EQ(survived, storable(p)) << b;
  }
  // UTF-8 text survives: the key and the separator are bytes UTF-8 never uses.
  const std::string utf8 = "Grüße, naïve café – ¥ å ▲";
  for (unsigned char c : utf8) EXPECT_TRUE(storable(c));
}

TEST(HelpScramble, PagesAreReadUpTo255BytesAndTheRestIsTheNextPage) {
  const std::string a(300, 'a'), b(255, 'b'), c = "c";
  std::string file;
  for (const std::string* p : {&a, &b, &c}) file += scramblePage(*p) + static_cast<char>(separator);
  std::istringstream in(file);
  char page[maxPageBytes + 1];
  std::string got[5];
  for (std::string& g : got) {
    readStoredPage(in, page);
    unscrambleInPlace(page);
    g = page;
  }
  EXPECT_EQ(got[0], std::string(255, 'a'));
  EXPECT_EQ(got[1], std::string(45, 'a'));
  EXPECT_EQ(got[2], b);  // exactly 255 bytes: its separator goes with it, no blank page follows
  EXPECT_EQ(got[3], c);
  EXPECT_EQ(got[4], "");  // the read at the end of the file stores nothing and fails
  EXPECT_TRUE(in.fail());
}

TEST(HelpScramble, AStoredByteThatBecomesNulEndsThePage) {
  char page[] = {static_cast<char>(scrambleByte('x')), static_cast<char>(key),
                 static_cast<char>(scrambleByte('y')), 0};
  unscrambleInPlace(page);
  EXPECT_STREQ(page, "x");
}

}  // namespace
}  // namespace mura::help

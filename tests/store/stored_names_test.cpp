/*
 * Pins down the mapping between host file names and the strings they are stored as, in both
 * directions. storedName leaves a harmless name alone and otherwise writes awkward bytes as "%"
 * and two upper-case hex digits; hostNameOf reverses that or gives nullopt. The cases guard the
 * property the two need together: different host names must not share a stored form, even after a
 * long name is cut.
 */
#include "store/stored_names.h"

#include <gtest/gtest.h>

#include <set>

namespace mura::store {
namespace {

TEST(StoredNames, PlainNamesStayAsTheyAre) {
  // A percent sign alone forces no escaping: "%zz" and "a%4" hold no complete escape, so they can
  // be read back unchanged.
  for (std::string name : {"AUTOEXEC.BAT", "Mixed Case.txt", "caf\xC3\xA9.txt", "100%.txt", "%zz", "a%4"}) {
    EXPECT_EQ(storedName(name), name);
    EXPECT_TRUE(storableAsIs(name)) << name;
    EXPECT_EQ(hostNameOf(name), name);
  }
}

TEST(StoredNames, UnsafeBytesAreEscaped) {
  struct Case {
    std::string host, stored;
  } cases[] = {
      {"a\nb", "a%0Ab"}, {"a%0Ab", "a%250Ab"},  // already looks escaped
      {"x\\y", "x%5Cy"}, {"<d>", "%3Cd>"},     {"tab\there 5%", "tab%09here 5%25"}, {"del\x7F", "del%7F"},
  };
  // Once a name needs escaping, its percent signs are escaped too: the tab in "tab\there 5%" turns
  // the final "%" into "%25".
  for (const auto& c : cases) {
    EXPECT_EQ(storedName(c.host), c.stored) << c.host;
    EXPECT_EQ(hostNameOf(c.stored), c.host) << c.stored;
  }
}

TEST(StoredNames, DistinctHostNamesGiveDistinctStoredForms) {
  // The names of 300 bytes differ in the last byte alone, far behind the cut, so the hash has to
  // tell them apart.
  std::vector<std::string> names{"a\nb",
                                 "a%0Ab",
                                 "a%250Ab",
                                 "a%0ab",
                                 "x\\y",
                                 "x%5Cy",
                                 "<d>",
                                 "%3Cd>",
                                 std::string(300, 'n'),
                                 std::string(299, 'n') + "m",
                                 std::string(254, 'q')};
  std::set<std::string> stored;
  for (const auto& n : names) {
    std::string s = storedName(n);
    EXPECT_LE(s.size(), maxStoredString);
    for (unsigned char c : s) EXPECT_TRUE(c >= 0x20 && c != 0x7F && c != '\\' && c != '<') << n;
    stored.insert(s);
  }
  EXPECT_EQ(stored.size(), names.size());
}

TEST(StoredNames, LongNamesAreShortenedWithAHash) {
  std::string host(300, 'x');
  std::string s = storedName(host);
  ASSERT_EQ(s.size(), maxStoredString);
  EXPECT_EQ(s.substr(0, 237), host.substr(0, 237));
  EXPECT_EQ(s[237], '~');
  // The cut tail survives just as a hash, so the host name cannot be rebuilt.
  EXPECT_EQ(hostNameOf(s), std::nullopt);
  EXPECT_EQ(storedName(host), s);  // stable

  // The cut never splits an escape or a UTF-8 sequence.
  std::string escapedHost = std::string(236, 'e') + "\n" + std::string(100, 'e');
  // The newline's "%0A" would fill bytes 236 to 238 and straddle the cut at 237, so the cut moves
  // back to 236.
  std::string e = storedName(escapedHost);
  EXPECT_EQ(e.substr(236, 1), "~");
  std::string utf8;
  while (utf8.size() < 300) utf8 += "\xC3\xA9";
  std::string u = storedName(utf8);
  // Every character here takes two bytes, so an even offset means that none was halved.
  EXPECT_EQ(u.find('~') % 2, 0u);
}

TEST(StoredNames, BrokenEscapesDoNotDecode) {
  EXPECT_EQ(hostNameOf("a%0A%4"), std::nullopt);
  EXPECT_EQ(hostNameOf("a%0a"), std::nullopt);  // only upper-case escapes are written
  EXPECT_EQ(hostNameOf("%41"), std::nullopt);   // "A" is never stored escaped
}

TEST(StoredNames, ProductWordIgnoresCase) {
  EXPECT_TRUE(containsProductWord("MURAC.LOG"));
  EXPECT_TRUE(containsProductWord("my-Mura-notes"));
  EXPECT_FALSE(containsProductWord("MUR.A"));
  EXPECT_FALSE(containsProductWord("mur"));
}

}  // namespace
}  // namespace mura::store

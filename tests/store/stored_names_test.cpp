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
  // Other places that begin like it, before it and across eight-byte steps.
  EXPECT_TRUE(containsProductWord("mmmmmmmmmura"));
  EXPECT_TRUE(containsProductWord("muRmurmMURA"));
  EXPECT_FALSE(containsProductWord("mmmmmmmmmurmur"));
  // At every place of names of every length, and not for a letter next to one of the word's.
  for (std::size_t length = 4; length <= 20; ++length)
    for (std::size_t at = 0; at + 4 <= length; ++at) {
      std::string name(length, 'x');
      name.replace(at, 4, "mUrA");
      EXPECT_TRUE(containsProductWord(name)) << name;
      for (std::size_t k = 0; k < 4; ++k) {
        std::string near = name;
        near[at + k] = static_cast<char>(near[at + k] + 1);
        EXPECT_FALSE(containsProductWord(near)) << near;
      }
    }
}

// The names are checked several bytes at a time: a byte that matters is found at every place of
// names of every length, and bytes next to it in value are not taken for it.
TEST(StoredNames, EveryPlaceOfANameIsChecked) {
  for (std::size_t length = 1; length <= 20; ++length)
    for (std::size_t at = 0; at < length; ++at) {
      std::string name(length, 'a');
      for (char c : {'\x01', '\x1F', '\x7F', '\\', '<'}) {
        name[at] = c;
        EXPECT_FALSE(isStoredName(name)) << length << " " << at << " " << int(c);
        EXPECT_FALSE(storableAsIs(name)) << length << " " << at << " " << int(c);
      }
      for (char c : {' ', '\x7E', '\x80', '\xFF', '[', ';', '=', '\x5D'}) {
        name[at] = c;
        EXPECT_TRUE(isStoredName(name)) << length << " " << at << " " << int(c);
        EXPECT_TRUE(storableAsIs(name)) << length << " " << at << " " << int(c);
      }
    }
  for (std::size_t length = 4; length <= 20; ++length)
    for (std::size_t at = 0; at + 4 <= length; ++at) {
      std::string name(length, 'x');
      name.replace(at, 4, at % 2 ? "MuRa" : "mura");
      EXPECT_TRUE(containsProductWord(name)) << name;
      name[at] = 'n';  // the letters beside "m" and "M" are not theirs
      EXPECT_FALSE(containsProductWord(name)) << name;
      name[at] = '\x4C';
      EXPECT_FALSE(containsProductWord(name)) << name;
    }
}

}  // namespace
}  // namespace mura::store

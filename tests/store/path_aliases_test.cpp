// The alias table of long directory paths: its bytes, what it refuses, and the paths it gives.
#include "store/path_aliases.h"

#include <gtest/gtest.h>

#include "store/stored_fields.h"
#include "store/stored_names.h"
#include "support/temp_dir.h"

namespace mura::testing {
namespace {

// Eight bytes, lowest first: 1 becomes 01 followed by seven zero bytes.
std::string quad(std::uint64_t v) {
  std::string out;
  for (int i = 0; i < 8; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
  return out;
}

// The bytes of a table, with its digest.
std::string tableBytes(const std::string& entries, std::uint64_t count) {
  // The first byte, 10, is the length of "MURA Alias".
  std::string bytes = std::string("\x0A") + "MURA Alias" + quad(count) + entries;
  // The digest covers the signature, the count and the entries, so a table built here with a wrong
  // count or entry still has a matching digest.
  return bytes + quad(store::nameDigest(bytes));
}

// The host path follows a 32-bit length as raw bytes, while the alias and its parent go through
// putString.
std::string entry(const std::string& alias, const std::string& parent, const std::string& host) {
  std::string out;
  store::putString(out, alias);
  store::putString(out, parent);
  store::putLong(out, static_cast<std::uint32_t>(host.size()));
  return out + host;
}

TEST(PathAliases, AliasesAreWrittenAsTheFormatSaysAndReadBack) {
  TempDir dir;
  store::PathAliases table;
  const std::string alias = table.aliasFor("C:\\", "C:\\a\\", "a/long");
  const std::string gone = table.aliasFor("C:\\", "C:\\b\\", "b/gone");
  EXPECT_TRUE(store::isAliasPath(alias, "C:\\"));
  EXPECT_EQ(table.aliasFor("C:\\", "C:\\a\\", "a/long"), alias);  // one alias per directory
  // Only this alias is marked; the one for b/gone stays unmarked and must be absent from the file.
  table.keep(alias);
  const std::string file = dir.path() + "/MURAC.ALS";
  ASSERT_TRUE(store::writePathAliases(file, table));
  // Only the kept one is written.
  EXPECT_EQ(dir.readFile("MURAC.ALS"), tableBytes(entry(alias, "C:\\a\\", "a/long"), 1));

  store::PathAliases read;
  ASSERT_EQ(store::readPathAliases(file, "C:\\", read), store::AliasFile::read);
  EXPECT_EQ(read.find(gone), nullptr);
  // The alias stands for the root plus the host path, and what follows it is appended with its
  // backslashes turned into slashes. The closing backslash decides whether the result ends in a
  // slash.
  EXPECT_EQ(read.hostPath("/srv", alias), "/srv/a/long/");
  EXPECT_EQ(read.hostPath("/srv", alias + "sub\\f"), "/srv/a/long/sub/f");
  EXPECT_EQ(read.hostPath("/srv", alias.substr(0, alias.size() - 1)), "/srv/a/long");
  EXPECT_EQ(read.hostPath("/", "C:\\x\\"), "/x/");  // no alias: as store::hostPathBelow
  EXPECT_EQ(read.storedPathBelowAlias("a/long/sub/f"), alias + "sub\\f");
  // "a/longer" begins with the letters of "a/long" but is another directory, so a match has to end
  // at a whole name.
  EXPECT_EQ(read.storedPathBelowAlias("a/longer/f"), std::nullopt);
  EXPECT_EQ(store::readPathAliases(dir.path() + "/none", "C:\\", read), store::AliasFile::none);
}

TEST(PathAliases, ATakenDigestGivesAnotherAlias) {
  store::PathAliases table;
  // An empty table gives "first" its usual alias, which the second table then holds for "other".
  const std::string taken = table.aliasFor("C:\\", "C:\\", "first");
  // A directory whose digest is the one taken (as a collision would be) gets another alias.
  store::PathAliases colliding;
  ASSERT_TRUE(colliding.add(taken, {"C:\\", "other"}));
  const std::string alias = colliding.aliasFor("C:\\", "C:\\", "first");
  EXPECT_NE(alias, taken);
  EXPECT_TRUE(store::isAliasPath(alias, "C:\\"));
  // The earlier owner keeps its entry; handing the alias out again would lead its stored paths to
  // the wrong directory.
  EXPECT_EQ(colliding.find(taken)->host, "other");
}

TEST(PathAliases, TablesTheAnalysisCouldNotHaveWrittenAreDamaged) {
  TempDir dir;
  // The digits of a sort before those of b, which the cases on order and on a repeated host rely
  // on.
  const std::string a = "C:\\~0123456789ABCDEF\\", b = "C:\\~1123456789ABCDEF\\";
  const std::string good = tableBytes(entry(a, "C:\\p\\", "p/q"), 1);
  std::string flipped = good;
  // Byte 30 is the seventh digit of the alias: 19 bytes of signature and count, one length byte,
  // then "C:\~" put the first digit at 24. The flip turns 6 into 7, still a well-formed alias, so
  // the digest has to catch it.
  flipped[30] ^= 1;
  // Apart from the first two, the cases carry a digest made for their own bytes, so they must be
  // refused for the rule they break and not for a wrong digest.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"cut", good.substr(0, good.size() - 1)},
      {"a byte changed", flipped},
      {"count beyond the entries", tableBytes(entry(a, "C:\\p\\", "p/q"), 2)},
      {"lower-case digits", tableBytes(entry("C:\\~0123456789abcdef\\", "C:\\p\\", "p/q"), 1)},
      {"another drive", tableBytes(entry("D:\\~0123456789ABCDEF\\", "D:\\p\\", "p/q"), 1)},
      {"parent not a stored path", tableBytes(entry(a, "C:\\p", "p/q"), 1)},
      {"host leaving the tree", tableBytes(entry(a, "C:\\p\\", "p/../../etc"), 1)},
      {"host from the top", tableBytes(entry(a, "C:\\p\\", "/etc"), 1)},
      {"empty host", tableBytes(entry(a, "C:\\p\\", ""), 1)},
      {"out of order", tableBytes(entry(b, "C:\\p\\", "p/q") + entry(a, "C:\\p\\", "p/r"), 2)},
      {"one host twice", tableBytes(entry(a, "C:\\p\\", "p/q") + entry(b, "C:\\p\\", "p/q"), 2)},
      {"bytes after the entries", tableBytes(entry(a, "C:\\p\\", "p/q") + "x", 1)},
  };
  store::PathAliases ok;
  dir.writeFile("MURAC.ALS", good);
  // The unchanged table is accepted first, which shows that the refusals below come from the
  // change each case makes.
  EXPECT_EQ(store::readPathAliases(dir.path() + "/MURAC.ALS", "C:\\", ok), store::AliasFile::read);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dir.writeFile("MURAC.ALS", c.bytes);
    // A new table for each case keeps entries of an earlier read out of the next one.
    store::PathAliases table;
    EXPECT_EQ(store::readPathAliases(dir.path() + "/MURAC.ALS", "C:\\", table), store::AliasFile::damaged);
  }
}

}  // namespace
}  // namespace mura::testing

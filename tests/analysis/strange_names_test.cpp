// Names and sizes beyond what the formats were made for: escaped names, paths too long to store, files
// over 4 GiB, long names. Every line stays one line of the grammar and the files stay monitored.
#include <gtest/gtest.h>

#include <set>

#include "analysis/drive_maintenance.h"
#include "analysis_fixture.h"
#include "store/path_aliases.h"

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

// Directories met again after a deep subtree, and below escaped names at several levels: each stored
// path still leads to its own directory.
TEST_F(StrangeNames, NestedEscapedDirectoriesKeepTheirFilesWhereverTheStoredOrderGoes) {
  const std::vector<std::string> files = {"a\nb/c%41/d\\e/f", "a\nb/c%41/d\\e/h/i", "a\nb/c%41/g", "a\nb/x/y",
                                          "a\nb-1/z",          "a/q",                "a/q-r/s",      "a b/t"};
  for (const auto& f : files) file(f, 1, baseTime);
  analyze();
  for (const auto& f : files) setTime(f, baseTime + 10);
  analyze();
  Lines changes = lastChanges();
  std::sort(changes.begin(), changes.end());
  EXPECT_EQ(changes, (Lines{"A    \\a b\\t </t>", "A    \\a%0Ab-1\\z </t>", "A    \\a%0Ab\\c%2541\\d%5Ce\\f </t>",
                            "A    \\a%0Ab\\c%2541\\d%5Ce\\h\\i </t>", "A    \\a%0Ab\\c%2541\\g </t>",
                            "A    \\a%0Ab\\x\\y </t>", "A    \\a\\q </t>", "A    \\a\\q-r\\s </t>"}));
  analyze();
  EXPECT_TRUE(lastChanges().empty());
}

// "C:\" and four levels of 60 bytes make 247 bytes; a fifth level passes what a string field holds.
const std::string part(60, 'd');
const std::string deep = part + "/" + part + "/" + part + "/" + part;
const std::string dosDeep = part + "\\" + part + "\\" + part + "\\" + part;

// The alias a change line's path begins with, "" when none.
std::string aliasIn(const std::string& line) {
  const std::size_t at = line.find("\\~");
  return at == 5 ? "C:" + line.substr(at, 19) : std::string();
}

store::PathAliases storedAliases(const std::string& data) {
  store::PathAliases table;
  EXPECT_EQ(store::readPathAliases(data + "/MURAC.ALS", "C:\\", table), store::AliasFile::read);
  return table;
}

TEST_F(StrangeNames, FilesBelowLongDirectoryPathsAreMonitoredUnderAnAlias) {
  file(deep + "/kept", 1);
  file(deep + "/" + part + "/lib.so", 1);
  analyze();
  EXPECT_EQ(lastTotal("</ps>"), "(none)");
  EXPECT_EQ(lastTotal("</nd>"), "6");
  EXPECT_EQ(lastTotal("</nf>"), "2");
  expectStoredCountsMatch();

  // A new file below the long path, a new long directory elsewhere, and one long again below an alias.
  file(deep + "/" + part + "/evil.so", 1);
  file(deep + "/kept", 2, baseTime + 4);
  file("n/" + deep + "/" + part + "/x", 1);
  file(deep + "/" + part + "/" + deep + "/" + part + "/y", 1);
  analyze();
  Lines changes = lastChanges();
  ASSERT_EQ(changes.size(), 4u) << ::testing::PrintToString(changes);
  EXPECT_EQ(std::count(changes.begin(), changes.end(), "A    \\" + dosDeep + "\\kept </b>+1"), 1);
  auto evil = std::find_if(changes.begin(), changes.end(), [](auto& l) { return l.ends_with("\\evil.so </n>"); });
  ASSERT_NE(evil, changes.end());
  const std::string alias = aliasIn(*evil);
  ASSERT_FALSE(alias.empty()) << *evil;
  EXPECT_EQ(*evil, "A    " + alias.substr(2) + "evil.so </n>");
  std::set<std::string> aliases;
  for (const auto& line : changes) aliases.insert(aliasIn(line));
  EXPECT_EQ(aliases.size(), 4u);  // none for kept, and three aliases
  EXPECT_EQ(lastTotal("</ps>"), "(none)");
  expectGrammar(log());
  expectStoredCountsMatch();

  // The table names each alias's real parent and host path; the nested one's parent is below an alias.
  const store::PathAliases table = storedAliases(data);
  ASSERT_EQ(table.entries().size(), 3u);
  const store::PathAlias* first = table.find(alias);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->parent, "C:\\" + dosDeep + "\\");
  EXPECT_EQ(first->host, deep + "/" + part);
  EXPECT_EQ(table.hostPath(tree, alias + "evil.so"), tree + "/" + deep + "/" + part + "/evil.so");
  bool nested = false;
  for (const auto& [name, entry] : table.entries())
    nested = nested || (entry.parent.starts_with(alias) && entry.host.starts_with(deep + "/" + part + "/" + part));
  EXPECT_TRUE(nested);

  analyze();
  EXPECT_TRUE(lastChanges().empty());
  remove(deep + "/" + part + "/lib.so");
  remove("n");
  analyze();
  changes = lastChanges();
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(std::count(changes.begin(), changes.end(), "A    " + alias.substr(2) + "lib.so </a>"), 1);
  EXPECT_TRUE(changes[0].ends_with("\\x </a>") || changes[1].ends_with("\\x </a>"));
  EXPECT_EQ(storedAliases(data).entries().size(), 2u);  // the gone one is dropped
  analyze();
  EXPECT_TRUE(lastChanges().empty());
}

TEST_F(StrangeNames, DirectoriesLeftOutBeforeAliasesAreStoredWithoutLines) {
  file(deep + "/kept", 1);
  analyze();
  // What an analysis before aliases left: no alias table, the long directory out of the stored tree.
  file(deep + "/" + part + "/old.so", 1);
  file(deep + "/" + part + "/" + part + "/older.so", 1);
  fs::remove(data + "/MURAC.ALS");
  analyze();
  EXPECT_TRUE(lastChanges().empty());
  EXPECT_EQ(lastTotal("</nf>"), "3");
  EXPECT_EQ(storedAliases(data).entries().size(), 1u);
  // From then on its files are compared like any other.
  file(deep + "/" + part + "/" + part + "/evil.so", 1);
  analyze();
  Lines changes = lastChanges();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_TRUE(changes[0].ends_with("\\" + part + "\\evil.so </n>")) << changes[0];
}

TEST_F(StrangeNames, ADriveMovedToAnotherTreeKeepsItsAliases) {
  file(deep + "/" + part + "/lib.so", 1);
  analyze();
  const std::string table = dataFile("MURAC.ALS");
  const std::string moved = temp.path() + "/moved";
  fs::rename(tree, moved);
  tree = moved;
  store::setDriveMap({{'C', tree}});
  ASSERT_EQ(moveDriveRoot('C', data), MaintenanceResult::done);
  analyze();
  EXPECT_TRUE(lastChanges().empty());
  EXPECT_EQ(dataFile("MURAC.ALS"), table);
}

TEST_F(StrangeNames, ADamagedOrLostAliasTableStopsTheDriveAndForgetGoesOn) {
  file(deep + "/" + part + "/lib.so", 1);
  analyze();
  const std::string good = dataFile("MURAC.ALS");
  std::string damaged = good;
  damaged[damaged.size() - 12] ^= 1;
  for (const bool lost : {false, true}) {
    SCOPED_TRACE(lost ? "lost" : "damaged");
    if (lost)
      fs::remove(data + "/MURAC.ALS");
    else
      temp.writeFile("data/MURAC.ALS", damaged);
    const Stored before = stored();
    EXPECT_EQ(status("C", {.fatalEndsDrive = true}), 1);  // and not "absent" for lib.so
    EXPECT_EQ(stored(), before);
  }
  ASSERT_EQ(forgetStoredTree('C', data), MaintenanceResult::done);
  analyze();
  EXPECT_TRUE(lastChanges().empty());
  EXPECT_EQ(dataFile("MURAC.ALS"), good);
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

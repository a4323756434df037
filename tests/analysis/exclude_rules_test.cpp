// The exclude rules alone: gitignore's patterns, decided for one entry at a time.
#include <gtest/gtest.h>

#include "analysis/exclude_rules.h"

namespace mura::testing {
namespace {

TEST(GlobMatches, Table) {
  struct Case {
    const char* pattern;
    const char* text;
    bool matches;
  };
  const Case cases[] = {
      {"*.tmp", "a.tmp", true},
      {"*.tmp", ".tmp", true},
      {"*.tmp", "a.tmpx", false},
      {"*.tmp", "d/a.tmp", false},  // "*" stays within a name
      {"a?c", "abc", true},
      {"a?c", "a/c", false},
      {"[abc]x", "bx", true},
      {"[!abc]x", "bx", false},
      {"[a-c]x", "cx", true},
      {"[a-c]x", "dx", false},
      {"[x", "[x", true},  // a class without its "]" is a "["
      {"\\*x", "*x", true},
      {"\\*x", "ax", false},
      {"**/node_modules", "node_modules", true},
      {"**/node_modules", "a/b/node_modules", true},
      {"**/node_modules", "a/bnode_modules", false},
      {"a/**/b", "a/b", true},
      {"a/**/b", "a/x/y/b", true},
      {"a/**/b", "ab", false},
      {"a/**", "a/x/y", true},
      {"a/**", "a", false},
      {"a**b", "a/b", false},  // not a whole component: "*"
      {"home/*/.cache", "home/ann/.cache", true},
      {"home/*/.cache", "home/ann/x/.cache", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(globMatches(c.pattern, c.text), c.matches) << c.pattern << " ~ " << c.text;
}

// Many stars against a long name that almost matches: tried naively, every way of sharing the name
// among the stars (billions here) before the answer.
TEST(GlobMatches, ManyStarsEndAtOnce) {
  const std::string name(60, 'a');
  EXPECT_FALSE(globMatches("*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b", name));
  EXPECT_TRUE(globMatches("*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a", name));
  EXPECT_FALSE(globMatches("**/*a*a*a*a*a*a*a*a*a*a*a*b", "x/y/" + name));
}

// Rules of the host file (base "/") and of drive D: at /srv/data.
struct Decision {
  const char* hostText;
  const char* driveText;
  const char* directory;
  const char* name;
  bool isDirectory;
  bool excluded;
};

TEST(ExcludeRules, DecidesLikeGitignore) {
  const Decision cases[] = {
      // A name anywhere; a trailing "/" only for directories.
      {"*.o\n", "", "/srv/data/src/deep", "x.o", false, true},
      {"build/\n", "", "/srv/data/a", "build", true, true},
      {"build/\n", "", "/srv/data/a", "build", false, false},
      // Host paths anchor at "/", the drive's patterns at its root.
      {"/srv/data/cache/\n", "", "/srv/data", "cache", true, true},
      {"/srv/data/cache/\n", "", "/srv/data/a", "cache", true, false},
      {"", "/cache/\n", "/srv/data", "cache", true, true},
      {"", "cache/x\n", "/srv/data/cache", "x", false, true},
      {"", "cache/x\n", "/srv/data/a/cache", "x", false, false},
      {"/home/*/.cache/\n", "", "/home/ann", ".cache", true, true},
      // The last match decides; "!" takes back in; the drive's file comes after the host file.
      {"*.log\n!keep.log\n", "", "/srv/data", "keep.log", false, false},
      {"*.log\n!keep.log\n", "", "/srv/data", "other.log", false, true},
      {"!keep.log\n*.log\n", "", "/srv/data", "keep.log", false, true},
      {"*.log\n", "!keep.log\n", "/srv/data", "keep.log", false, false},
      // Name globs, looked at by their first and last bytes first.
      {"core.[0-9]*\n", "", "/srv/data/x", "core.12", false, true},
      {"core.[0-9]*\n", "", "/srv/data/x", "acore.12", false, false},
      {"a*c\n", "", "/srv/data", "abc", false, true},
      {"*.zz[0-9]\n", "", "/srv/data", "a.zz7", false, true},
      {"*.zz[0-9]\n", "", "/srv/data", "a.z7", false, false},
      {"[!]x]y*\n", "", "/srv/data", "ayq", false, true},
      {"[!]x]y*\n", "", "/srv/data", "xyq", false, false},
      {"a*c\n", "", "/srv/data", "abd", false, false},
      {"", "/x/*-tmp?/\n", "/srv/data/x", "a-tmp1", true, true},
      {"", "/x/*-tmp?/\n", "/srv/data/x/y", "a-tmp1", true, false},
      {"", "x/**/*.bak\n", "/srv/data/x/y/z", "f.bak", false, true},
      {"", "x/**/*.bak\n", "/srv/data/xy/z", "f.bak", false, false},
      // Comments, blanks, escapes, trailing blanks, CR LF line ends.
      {"# *.c\n\n  \n", "", "/srv/data", "# *.c", false, false},
      {"\\#x\n", "", "/srv/data", "#x", false, true},
      {"\\!x\n", "", "/srv/data", "!x", false, true},
      {"a.txt   \n", "", "/srv/data", "a.txt", false, true},
      {"a.txt\r\n", "", "/srv/data", "a.txt", false, true},
      {"", "", "/srv/data", "a", false, false},
  };
  for (const Decision& c : cases) {
    ExcludeRules rules;
    rules.add("MURA.EXC", c.hostText, "/");
    rules.add("MURAD.EXC", c.driveText, "/srv/data");
    EXPECT_EQ(rules.excluded(c.directory, c.name, c.isDirectory), c.excluded)
        << c.hostText << "|" << c.driveText << " for " << c.directory << " " << c.name;
  }
}

TEST(ExcludeRules, ADirectoryInsideOneLeftOutIsLeftOutWhateverFollows) {
  ExcludeRules rules;
  rules.add("MURAC.EXC", "/var/\n!/var/lib/\n", "/");
  EXPECT_TRUE(rules.excludedDirectory("/", "/var/lib"));
  EXPECT_TRUE(rules.excludedDirectory("/", "/var/lib/x"));
  EXPECT_FALSE(rules.excludedDirectory("/", "/varx/lib"));
  EXPECT_FALSE(rules.excludedDirectory("/", "/"));
}

TEST(ExcludeRules, TheRootOrADirectoryAboveItIsNamedByFileAndLine) {
  struct Case {
    const char* hostText;
    const char* driveText;
    const char* root;
    const char* file;  // null: the root is not left out
    int line;
  };
  const Case cases[] = {
      {"# caches\n/srv/\n", "", "/srv/data", "MURA.EXC", 2},
      {"data/\n", "", "/srv/data", "MURA.EXC", 1},
      {"/\n", "", "/", "MURA.EXC", 1},
      {"", "*.tmp\n/\n", "/srv/data", "MURAD.EXC", 2},
      {"/srv/\n!/srv/\n", "", "/srv/data", nullptr, 0},
      // The drive's patterns start below its root: "data/" there is a directory inside it.
      {"", "data/\n", "/srv/data", nullptr, 0},
      // Everything inside the root, which may take some back in: not the root itself.
      {"", "/*\n!/etc/\n", "/", nullptr, 0},
      {"/srv/data/x/\n", "", "/srv/data", nullptr, 0},
  };
  for (const Case& c : cases) {
    ExcludeRules rules;
    rules.add("MURA.EXC", c.hostText, "/");
    rules.add("MURAD.EXC", c.driveText, c.root);
    const ExcludePattern* p = rules.rootExcluder(c.root);
    if (!c.file) {
      EXPECT_EQ(p, nullptr) << c.hostText << "|" << c.driveText;
      continue;
    }
    ASSERT_NE(p, nullptr) << c.hostText << "|" << c.driveText;
    EXPECT_EQ(p->file, c.file);
    EXPECT_EQ(p->line, c.line);
  }
}

}  // namespace
}  // namespace mura::testing

/*
 * Checks directory reading against a real tree of files, links, a pipe and subdirectories made
 * afresh for each test. DOS paths go through the drive map, where D: stands for the tree, while
 * host paths go straight to readHostDirectory. Two tests read the same directories in two ways, by
 * whole path and from a tree opened once, or on one thread and with helpers, and require equal
 * results. The zone and the drive map are process-wide, so the setup sets both before a test reads
 * anything.
 */
#include "store/directory_search.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <set>

#include "store/clock.h"
#include "store/drives.h"
#include "support/temp_dir.h"

namespace mura::store {
namespace {

class DirectorySearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    // localtime_r need not look at TZ again by itself; tzset applies the change.
    tzset();
    dir.writeFile("tree/plain.txt", "12345");
    dir.writeFile("tree/.hidden", "");
    std::string ro = dir.writeFile("tree/readonly.dat", "abc");
    chmod(ro.c_str(), 0444);
    dir.makeDir("tree/sub");
    dir.writeFile("tree/sub/inner", "x");
    ASSERT_EQ(symlink("plain.txt", (dir / "tree/link").c_str()), 0);
    ASSERT_EQ(mkfifo((dir / "tree/fifo").c_str(), 0644), 0);
    dir.writeFile("tree/new\nline", "");
    // 2001-02-03 04:05:06 UTC
    struct timeval times[2] = {{981173106, 0}, {981173106, 0}};
    // Comes after the content is written, since writing would move the modification time to now.
    utimes((dir / "tree/plain.txt").c_str(), times);
    setDriveMap({{'C', "/"}, {'D', dir / "tree"}});
  }
  // The map outlives the fixture, so D: must not go on pointing into a deleted folder.
  void TearDown() override { setDriveMap({{'C', "/"}}); }

  // Keyed by the raw host name, so two entries of the same name would collapse into one here.
  std::map<std::string, DirEntry> read(std::string_view dos) {
    std::vector<DirEntry> entries;
    EXPECT_TRUE(readDirectory(dos, entries));
    std::map<std::string, DirEntry> byName;
    for (auto& e : entries) byName[e.hostName] = e;
    return byName;
  }

  testing::TempDir dir;
};

TEST_F(DirectorySearchTest, AttributesSizesAndTimesFollowTheFileModes) {
  auto e = read("D:\\");
  // Asserted before the lookups because operator[] on a map adds an empty entry for a name it
  // lacks.
  ASSERT_EQ(e.size(), 7u);  // no "." or ".."
  EXPECT_EQ(e["plain.txt"].attr, attrArchive);
  EXPECT_EQ(e["plain.txt"].size, 5u);
  EXPECT_EQ(e["plain.txt"].timestamp, packTimestamp(981173106));
  EXPECT_EQ(e[".hidden"].attr, attrArchive | attrHidden);
  EXPECT_EQ(e["readonly.dat"].attr, attrArchive | attrReadOnly);
  EXPECT_EQ(e["sub"].attr, attrDirectory);
  EXPECT_EQ(e["sub"].size, 0u);
  EXPECT_EQ(e["link"].attr, attrSystem);  // the link itself, not its target
  EXPECT_EQ(e["link"].size, 0u);
  EXPECT_EQ(e["fifo"].attr, attrSystem);
  // Only name() is escaped, the newline byte 0x0A becoming %0A; hostName keeps the raw byte and
  // serves as the key.
  EXPECT_EQ(e["new\nline"].name(), "new%0Aline");
  EXPECT_EQ(e["plain.txt"].name(), "plain.txt");
}

TEST_F(DirectorySearchTest, SubdirectoriesByDosPathAndFailures) {
  auto e = read("D:\\sub\\");
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e.begin()->first, "inner");
  // Starts with three entries to show that a failed read empties the vector instead of leaving old
  // ones behind.
  std::vector<DirEntry> out(3);
  EXPECT_FALSE(readDirectory("D:\\missing\\", out));
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(readDirectory("D:\\link\\", out));  // links are not followed
  EXPECT_FALSE(readDirectory("Q:\\", out));
  EXPECT_TRUE(directoryExists("D:\\sub"));
  EXPECT_FALSE(directoryExists("D:\\plain.txt"));
  EXPECT_FALSE(directoryExists("D:\\link"));
}

TEST_F(DirectorySearchTest, LinksToDirectoriesAreNeverFollowed) {
  ASSERT_EQ(symlink("sub", (dir / "tree/sublink").c_str()), 0);
  std::vector<DirEntry> out;
  // Both spellings matter: in POSIX path lookup a trailing slash makes even a call that does not
  // follow links go through one.
  for (const char* path : {"D:\\sublink\\", "D:\\sublink", "D:\\sublink\\inner\\"}) {
    EXPECT_FALSE(readDirectory(path, out)) << path;
    EXPECT_FALSE(directoryExists(path)) << path;
  }
  EXPECT_TRUE(directoryExists("D:\\sub\\"));
  EXPECT_TRUE(directoryExists("D:\\"));
}

TEST_F(DirectorySearchTest, ARootGivenAsALinkIsTheTreeItLeadsTo) {
  // The rule against links applies below a drive's root, not to the root itself, so the same seven
  // entries are expected.
  ASSERT_EQ(symlink((dir / "tree").c_str(), (dir / "drive").c_str()), 0);
  setDriveMap({{'C', "/"}, {'D', dir / "drive"}});
  EXPECT_EQ(read("D:\\").size(), 7u);
}

// Read from a tree opened once, every directory gives what it gives by its whole path: below mounts of
// another file system and of the same one, through links (refused), gone, and empty.
TEST_F(DirectorySearchTest, ATreeOpenedOnceReadsWhatTheWholePathsRead) {
  dir.writeFile("tree/sub/deeper/f", "abc");
  dir.makeDir("tree/empty");
  dir.makeDir("tree/other");
  dir.makeDir("tree/again");
  ASSERT_EQ(symlink("sub", (dir / "tree/sublink").c_str()), 0);
  // Taken away again whatever the test finds.
  struct Mount {
    std::string at;
    bool made;
    // Runs at the end of the test body, before the fixture's TempDir goes, so the folder is not
    // deleted through a live mount.
    ~Mount() {
      if (made) ::umount(at.c_str());
    }
  };
  // Mounting needs privileges. Where it fails, the folder stays empty and is still compared both
  // ways.
  const Mount other{dir / "tree/other", ::mount("tmpfs", (dir / "tree/other").c_str(), "tmpfs", 0, nullptr) == 0};
  if (other.made) dir.writeFile("tree/other/on-tmpfs", "x");
  // A bind mount shows the same file system at a second place, so its device number equals that of
  // sub and cannot reveal the crossing.
  const Mount again{dir / "tree/again",
                    ::mount((dir / "tree/sub").c_str(), (dir / "tree/again").c_str(), nullptr, MS_BIND, nullptr) == 0};
  {
    // The inner block ends the tree before the mounts are undone: umount fails with a busy error
    // while something below it is open.
    DirectoryTree tree(dir / "tree");
    for (const char* relative : {"", "/sub", "/sub/deeper", "/empty", "/other", "/again", "/again/deeper", "/sublink",
                                 "/sublink/deeper", "/gone", "/sub/deeper/f"}) {
      SCOPED_TRACE(relative);
      const std::string host = dir / "tree" + relative;
      std::vector<DirEntry> plain, fromTree;
      DirectoryInfo plainInfo, treeInfo;
      errno = 0;
      const bool plainOk = readHostDirectory(host, plain, &plainInfo);
      const bool treeOk = readHostDirectory(host, fromTree, &treeInfo, nullptr, 0, &tree);
      ASSERT_EQ(plainOk, treeOk);
      EXPECT_EQ(plainInfo.error, treeInfo.error);
      EXPECT_EQ(plainInfo.device, treeInfo.device);
      EXPECT_EQ(plainInfo.incomplete, treeInfo.incomplete);
      ASSERT_EQ(plain.size(), fromTree.size());
      // Compared by position, so both ways must also return the entries in the same order.
      for (std::size_t i = 0; i < plain.size(); ++i) {
        EXPECT_EQ(plain[i].hostName, fromTree[i].hostName);
        EXPECT_EQ(plain[i].attr, fromTree[i].attr);
        EXPECT_EQ(plain[i].size, fromTree[i].size);
      }
    }
  }
}

TEST_F(DirectorySearchTest, ReusedVectorHoldsOnlyTheNewEntries) {
  std::vector<DirEntry> out;
  ASSERT_TRUE(readDirectory("D:\\", out));
  ASSERT_TRUE(readDirectory("D:\\sub\\", out));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].name(), "inner");
  EXPECT_EQ(out[0].size, 1u);
}

// A large directory is examined on several threads: the same entries in the same order as on one,
// also into a vector that held more entries before.
TEST_F(DirectorySearchTest, ALargeDirectoryReadOnHelpersMatchesOneThread) {
  dir.makeDir("large");
  for (int i = 0; i < 6000; ++i) {
    std::string name = i % 3 == 0 ? "a rather long file name number " + std::to_string(i) : std::to_string(i);
    // Every 500th name is a directory, which makes 12 of them. With the link added below, the 6000
    // names give 6001 entries.
    if (i % 500 == 0)
      dir.makeDir("large/" + name);
    else
      dir.writeFile("large/" + name, std::string(static_cast<std::size_t>(i % 7), 'x'));
  }
  ASSERT_EQ(symlink("0", (dir / "large/link").c_str()), 0);
  std::vector<DirEntry> alone;
  ASSERT_TRUE(readHostDirectory(dir / "large", alone));
  ASSERT_EQ(alone.size(), 6001u);
  // Entries left from another directory, with a stored form of their own that must not stay.
  DirEntry stale;
  stale.hostName = "stale\n";
  stale.setName("stale%0A");
  stale.size = 1;
  // 7000 old entries are more than the 6001 new ones, so the vector has to shrink and every slot
  // used again has to lose its old name.
  std::vector<DirEntry> shared(7000, stale);
  std::atomic<std::uint32_t> progress{0};
  ASSERT_TRUE(readHostDirectory(dir / "large", shared, nullptr, &progress, 6));
  ASSERT_EQ(shared.size(), alone.size());
  for (std::size_t i = 0; i < alone.size(); ++i) {
    ASSERT_EQ(shared[i].hostName, alone[i].hostName) << i;
    EXPECT_EQ(shared[i].name(), alone[i].name());
    EXPECT_EQ(shared[i].attr, alone[i].attr);
    EXPECT_EQ(shared[i].timestamp, alone[i].timestamp);
    EXPECT_EQ(shared[i].size, alone[i].size);
  }
  // Only a lower bound: the counter may pass the number of entries returned.
  EXPECT_GE(progress.load(), 6001u);
}

// Directories whose records fill the reading buffer once, several times, or end just short of it:
// every entry comes back once.
TEST_F(DirectorySearchTest, EveryEntryIsReadOnceWhateverTheDirectorySize) {
  for (int count : {1, 250, 290, 300, 600, 1500}) {
    const std::string folder = "sized" + std::to_string(count);
    dir.makeDir(folder);
    std::set<std::string> written;
    for (int i = 0; i < count; ++i) {
      // In Linux directory records (19 bytes, the name, a zero byte, rounded up to 8) all these
      // names take 224 bytes: 19 + 201 + 1 = 221 for one digit, 19 + 204 + 1 = 224 for four. The
      // count alone therefore decides where a buffer ends.
      std::string name = std::to_string(i) + std::string(200, 'n');
      dir.writeFile(folder + "/" + name, "");
      written.insert(name);
    }
    std::vector<DirEntry> out;
    ASSERT_TRUE(readHostDirectory(dir / folder, out));
    // A multiset keeps a name that came back twice, which a set would hide. Both containers are
    // sorted, so the order of reading does not matter.
    std::multiset<std::string> read;
    for (const auto& e : out) read.insert(e.hostName);
    EXPECT_EQ(read.size(), written.size()) << count;
    EXPECT_TRUE(std::equal(written.begin(), written.end(), read.begin(), read.end())) << count;
  }
}

TEST_F(DirectorySearchTest, FindFirstAndNextHonourTheMask) {
  DirectorySearch s;
  std::vector<std::string> all, files;
  for (int r = s.findFirst("D:\\*.*", attrDirectory); r == 0; r = s.findNext()) all.push_back(s.entry().name());
  for (int r = s.findFirst("D:\\*.*", 0); r == 0; r = s.findNext()) files.push_back(s.entry().name());
  // The seven entries plus the two dot entries. Mask 0 drops the three directories and leaves 6:
  // hidden, read-only and system entries come back without being asked for.
  ASSERT_EQ(all.size(), 9u);
  EXPECT_EQ(all[0], ".");
  EXPECT_EQ(all[1], "..");
  EXPECT_EQ(files.size(), 6u);
  EXPECT_NE(s.findFirst("D:\\nothing\\*.*", attrDirectory), 0);
}

}  // namespace
}  // namespace mura::store

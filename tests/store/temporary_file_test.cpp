#include "store/temporary_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "store/files.h"
#include "support/temp_dir.h"

namespace mura::store {
namespace {

using Names = std::vector<std::string>;

TEST(TemporaryFile, UniqueNameAfterThePatternInItsFolder) {
  testing::TempDir dir;
  testing::CurrentDirectoryScope here(dir.path());
  dir.makeDir("logs");
  dir.makeDir("logs.d");
  // The pattern's name with a dash and six letters or digits before its extension.
  const struct {
    const char* pattern;
    std::string before, after;
  } cases[] = {
      {"logsum.tmp", "logsum-", ".tmp"},     {"mura@@@.gr!", "mura@@@-", ".gr!"},
      {"$$$mrg.tmp", "$$$mrg-", ".tmp"},     {"logs/MURAC.REC", "logs/MURAC-", ".REC"},
      {"logs.d/plain", "logs.d/plain-", ""}, {".hidden", ".hidden-", ""},
  };
  for (const auto& c : cases) {
    TemporaryFile a = TemporaryFile::create(c.pattern);
    TemporaryFile b = TemporaryFile::create(c.pattern);
    ASSERT_TRUE(a && b) << c.pattern;
    const std::string& p = a.path();
    ASSERT_EQ(p.size(), c.before.size() + 6 + c.after.size()) << p;
    EXPECT_TRUE(p.starts_with(c.before) && p.ends_with(c.after)) << p;
    EXPECT_TRUE(std::all_of(p.begin() + c.before.size(), p.end() - c.after.size(), [](char ch) {
      return std::isalnum(static_cast<unsigned char>(ch));
    })) << p;
    EXPECT_NE(a.path(), b.path());
    EXPECT_EQ(fileSize(a.path()), 0u);
    EXPECT_TRUE(fileExists(b.path()));
  }
  // Every file went with its object.
  EXPECT_EQ(dir.names(), (Names{"logs", "logs.d"}));
}

TEST(TemporaryFile, MovedFileStaysUntilItsLastOwnerGoes) {
  testing::TempDir dir;
  TemporaryFile kept;
  std::string path;
  {
    TemporaryFile made = TemporaryFile::create(dir / "dhist.tmp");
    path = made.path();
    kept = std::move(made);
  }
  EXPECT_TRUE(fileExists(path));
  EXPECT_EQ(kept.path(), path);
  kept.remove();
  EXPECT_FALSE(kept);
  EXPECT_FALSE(fileExists(path));
  kept.remove();  // twice is no harm
}

TEST(TemporaryFile, ReplacePutsTheWholeFileInPlaceForItsOwnerAlone) {
  testing::TempDir dir;
  const std::string target = dir.writeFile("MURAC.LRC", "old");
  TemporaryFile work = TemporaryFile::create(target);
  { std::ofstream(work.path(), std::ios::binary) << "new index"; }
  const mode_t mask = ::umask(022);
  EXPECT_TRUE(work.replace(target));
  ::umask(mask);
  EXPECT_FALSE(work);
  EXPECT_EQ(dir.readFile("MURAC.LRC"), "new index");
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(dir.names(), Names{"MURAC.LRC"});

  // A folder in the way: nothing replaced, no work file left.
  dir.makeDir("MURAC.LRW/x");
  TemporaryFile blocked = TemporaryFile::create(dir / "MURAC.LRW");
  EXPECT_FALSE(blocked.replace(dir / "MURAC.LRW"));
  EXPECT_EQ(dir.names(), (Names{"MURAC.LRC", "MURAC.LRW"}));
}

// What a run killed outright left: files of the pattern that no run holds and that are not new.
TEST(TemporaryFile, MakingOneRemovesTheStaleFilesOfItsPattern) {
  testing::TempDir dir;
  const auto aged = [&dir](const std::string& name, mode_t mode = 0600) {
    const std::string path = dir.writeFile(name, "left");
    ::chmod(path.c_str(), mode);
    struct timeval t[2] = {{1000000, 0}, {1000000, 0}};
    ::utimes(path.c_str(), t);
    return path;
  };
  aged("logsum-k1ll3d.tmp");
  aged("logsum-Old000.tmp");
  ::chmod(dir.writeFile("logsum-n3wOne.tmp", "being made").c_str(), 0600);  // too new to tell
  aged("pathsum-k1ll3d.tmp");                                               // another pattern
  aged("logsum-short.tmp");
  aged("logsum-k1ll3d.txt");
  aged("logsum-report.tmp", 0644);  // not made as work files are: the user's
  TemporaryFile live = TemporaryFile::create(dir / "logsum.tmp");
  const std::string liveName = live.path().substr(dir.path().size() + 1);
  aged(liveName);  // held by a live run, however old

  TemporaryFile next = TemporaryFile::create(dir / "logsum.tmp");
  const std::string nextName = next.path().substr(dir.path().size() + 1);
  Names expected = {"logsum-k1ll3d.txt",
                    "logsum-n3wOne.tmp",
                    "logsum-report.tmp",
                    "logsum-short.tmp",
                    "pathsum-k1ll3d.tmp",
                    liveName,
                    nextName};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(dir.names(), expected);
}

TEST(TemporaryFile, FolderThatCannotTakeOneGivesNone) {
  testing::TempDir dir;
  EXPECT_FALSE(TemporaryFile::create(dir / "missing/logsum.tmp"));
  dir.writeFile("file", "x");
  EXPECT_FALSE(TemporaryFile::create(dir / "file/logsum.tmp"));
}

// Each way out, taken in a child that made two work files and left them to the table.
TEST(TemporaryFileDeathTest, EveryWayOutRemovesTheLiveFiles) {
  testing::TempDir dir;
  const auto makeTwo = [&dir] {
    static TemporaryFile* leaked[] = {new TemporaryFile(TemporaryFile::create(dir / "logsum.tmp")),
                                      new TemporaryFile(TemporaryFile::create(dir / "MURAC.GRF"))};
    if (!*leaked[0] || !*leaked[1]) std::_Exit(99);
  };
  EXPECT_EXIT((makeTwo(), std::exit(1)), ::testing::ExitedWithCode(1), "");
  EXPECT_EQ(dir.names(), Names{});
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGABRT}) {
    EXPECT_EXIT((makeTwo(), std::raise(sig)), ::testing::KilledBySignal(sig), "") << sig;
    EXPECT_EQ(dir.names(), Names{}) << sig;
  }
}

void exitThree(int) {
  std::_Exit(3);
}

TEST(TemporaryFileDeathTest, HandlerInstalledLaterIsChainedAndStillRuns) {
  testing::TempDir dir;
  // The terminal's handler comes after the first file and replaces the cleanup; the next file puts it
  // back in front of the terminal's.
  const auto run = [&dir] {
    static TemporaryFile first = TemporaryFile::create(dir / "a.tmp");
    std::signal(SIGTERM, exitThree);
    static TemporaryFile second = TemporaryFile::create(dir / "b.tmp");
    std::raise(SIGTERM);
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(3), "");
  EXPECT_EQ(dir.names(), Names{});
}

TEST(TemporaryFile, ForkedChildThatExitsLeavesItsParentsFiles) {
  testing::TempDir dir;
  TemporaryFile mine = TemporaryFile::create(dir / "dhist.tmp");
  ASSERT_TRUE(mine);
  const pid_t child = ::fork();
  if (child == 0) std::exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(fileExists(mine.path()));
}

}  // namespace
}  // namespace mura::store

// The data folder is its owner's alone: mura-cli refuses one that another user can write in, with the
// way to mend it, and keeps every file it writes there for its owner (0600), never writing through a
// link planted under one of its names. Another user is played by nobody, through setpriv.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cli_fixture.h"

namespace mura::testing {
namespace {

constexpr uid_t nobody = 65534;

class DataFolder : public Cli {
 protected:
  void SetUp() override {
    Cli::SetUp();
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to play another user";
    fs::permissions(temp.path(), fs::perms(0755));  // others may reach the data folder, not write in it
    file("a", 1);
  }
  static mode_t modeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  }
  // A shell command run as nobody.
  static int asNobody(const std::string& command) {
    return std::system(
        ("setpriv --reuid=65534 --regid=65534 --clear-groups sh -c '" + command + "'").c_str());
  }
};

TEST_F(DataFolder, EveryFileTheProgramKeepsIsItsOwnersAlone) {
  ASSERT_EQ(run("analyze C"), 0) << errors();
  file("a", 5, baseTime + 60);
  ASSERT_EQ(run("analyze C"), 0) << errors();
  ASSERT_EQ(run("summary MURAC.LOG"), 0) << errors();
  ASSERT_EQ(run("repair MURAC.LOG"), 0) << errors();
  int kept = 0;
  for (const auto& e : fs::directory_iterator(data)) {
    const std::string name = e.path().filename();
    if (!name.starts_with("MURAC.")) continue;
    ++kept;
    EXPECT_EQ(modeOf(e.path()), 0600u) << name;
  }
  EXPECT_GE(kept, 7);  // the log, drive file, path list, root and growth files, lock, record indexes
  // So nobody reads the names of the stored tree.
  EXPECT_NE(asNobody("cat " + data + "/MURAC.FIL >/dev/null 2>&1"), 0);
}

TEST_F(DataFolder, AFolderAnotherUserCanWriteInIsRefusedWithTheWayToMendIt) {
  const struct {
    const char* what;
    mode_t mode;
    uid_t owner;
    gid_t group;
    std::string problem;  // empty: accepted
  } cases[] = {
      {"world-writable", 0777, 0, 0, "may be written by every user; make it yours alone: chmod 700 " + data},
      {"world-writable with the sticky bit", 01777, 0, 0,
       "may be written by every user; make it yours alone: chmod 700 " + data},
      {"another user's", 0755, nobody, nobody,
       "belongs to nobody, who could plant files in it; use a folder of your own (MURA_HOME)"},
      {"group-writable, nobody in the group", 0775, 0, nobody,
       "may be written by the other members of its group; make it yours alone: chmod 700 " + data},
      {"group-writable, a group of the owner alone", 0770, 0, 0, ""},
      {"private", 0700, 0, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& e : fs::directory_iterator(data))
      if (e.path().filename().string().starts_with("MURAC.")) fs::remove(e.path());
    ASSERT_EQ(::chown(data.c_str(), c.owner, c.group), 0);
    ASSERT_EQ(::chmod(data.c_str(), c.mode), 0);
    const int status = run("analyze C");
    ASSERT_EQ(::chown(data.c_str(), 0, 0), 0);
    ASSERT_EQ(::chmod(data.c_str(), 0700), 0);
    if (c.problem.empty()) {
      EXPECT_EQ(status, 0) << errors();
      continue;
    }
    EXPECT_EQ(status, 1);
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(c.mode));
    EXPECT_EQ(errors(), "mura-cli: the data folder " + data + " (mode " + mode + ") " + c.problem + "\n");
    EXPECT_FALSE(fs::exists(data + "/MURAC.LOG"));
    EXPECT_FALSE(fs::exists(data + "/MURAC.LCK"));
  }
}

// Links another user planted under the names of a drive's log and lock, while the folder let them:
// refused with the folder, and once it is mended no analysis writes through them.
TEST_F(DataFolder, LinksPlantedByAnotherUserAreNeverWrittenThrough) {
  const std::string target = temp.path() + "/planted";
  ASSERT_EQ(::chmod(data.c_str(), 0777), 0);
  ASSERT_EQ(asNobody("ln -s " + target + "-log " + data + "/MURAC.LOG && ln -s " + target + "-lock " + data +
                     "/MURAC.LCK"),
            0);
  EXPECT_EQ(run("analyze C"), 1);
  EXPECT_NE(errors().find("may be written by every user"), std::string::npos) << errors();

  ASSERT_EQ(::chmod(data.c_str(), 0700), 0);
  EXPECT_EQ(run("analyze C"), 1);
  fs::remove(data + "/MURAC.LCK");
  EXPECT_EQ(run("analyze C"), 1);
  EXPECT_NE(errors().find("MURAC.LOG of drive C: is damaged: it is a symbolic link"), std::string::npos)
      << errors();
  EXPECT_FALSE(fs::exists(target + "-log"));
  EXPECT_FALSE(fs::exists(target + "-lock"));
  EXPECT_TRUE(fs::is_symlink(data + "/MURAC.LOG"));
}

}  // namespace
}  // namespace mura::testing

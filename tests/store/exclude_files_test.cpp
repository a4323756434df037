// The user's exclude files and the copy of them an analysis keeps: what reads back and what does not.
#include "store/exclude_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace mura::store {
namespace {

TEST(ExcludeFiles, TheUsersFilesReadAsTheyStandAndAFolderInTheirPlaceSaysWhy) {
  testing::TempDir dir;
  const std::string file = dir.writeFile("MURA.EXC", "*.tmp\n");
  const ExcludeText text = readExcludeFile(file);
  EXPECT_TRUE(text.present);
  EXPECT_EQ(text.text, "*.tmp\n");
  EXPECT_TRUE(text.problem.empty());
  EXPECT_GT(text.modified, 0);
  // A link is followed: the files are the user's.
  std::filesystem::create_symlink(file, dir.path() + "/MURAC.EXC");
  EXPECT_EQ(readExcludeFile(dir.path() + "/MURAC.EXC").text, "*.tmp\n");
  EXPECT_FALSE(readExcludeFile(dir.path() + "/MURAD.EXC").present);
  std::filesystem::create_directory(dir.path() + "/MURAE.EXC");
  EXPECT_EQ(readExcludeFile(dir.path() + "/MURAE.EXC").problem, "is a folder");
  EXPECT_EQ(driveExcludeFile('E'), "MURAE.EXC");
}

TEST(ExcludeFiles, TheKeptCopyReadsBackWholeOrNotAtAll) {
  testing::TempDir dir;
  const std::string kept = dir.path() + "/MURAC.EXD";
  ASSERT_TRUE(writeKeptExcludes(kept, "*.log\n", std::string("a\0b\n", 4)));
  KeptExcludes back = readKeptExcludes(kept);
  ASSERT_TRUE(back.read);
  EXPECT_EQ(back.hostText, "*.log\n");
  EXPECT_EQ(back.driveText, std::string("a\0b\n", 4));
  EXPECT_EQ(back.digest, excludesDigest("*.log\n", std::string("a\0b\n", 4)));
  EXPECT_NE(excludesDigest("a", "b"), excludesDigest("ab", ""));  // a line moved to the other file

  const std::string whole = dir.readFile("MURAC.EXD");
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    dir.writeFile("MURAC.EXD", whole.substr(0, cut));
    EXPECT_FALSE(readKeptExcludes(kept).read) << cut;
  }
  std::string changed = whole;
  changed.back() = 'x';  // the texts no longer give the digest
  dir.writeFile("MURAC.EXD", changed);
  EXPECT_FALSE(readKeptExcludes(kept).read);
  EXPECT_FALSE(readKeptExcludes(dir.path() + "/none").read);
}

}  // namespace
}  // namespace mura::store

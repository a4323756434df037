// mura-cli and the exclude files: excluded tries the rules without storing anything, drives tells of
// them, and rules that leave out a drive's root stop it with exit status 1.
#include <gtest/gtest.h>

#include "cli_fixture.h"

namespace mura::testing {
namespace {

class CliExcludes : public Cli {};

TEST_F(CliExcludes, ExcludedListsWhatTheRulesLeaveOutAndStoresNothing) {
  file("home/ann/.cache/x", 1);
  file("src/a.o", 1);
  file("src/b.c", 1);
  file("keep.o", 1);
  temp.writeFile("data/MURA.EXC", tree + "/home/*/.cache/\n");
  temp.writeFile("data/MURAC.EXC", "*.o\n!/keep.o\n");
  ASSERT_EQ(run("excluded C"), 0) << errors();
  EXPECT_NE(output().find("directory  " + tree + "/home/ann/.cache/  MURA.EXC line 1: " + tree +
                          "/home/*/.cache/\n"),
            std::string::npos)
      << output();
  EXPECT_NE(output().find("file       " + tree + "/src/a.o  MURAC.EXC line 1: *.o\n"), std::string::npos);
  EXPECT_EQ(output().find("keep.o"), std::string::npos);
  EXPECT_NE(output().find("C: " + tree + ": 1 directory and 1 file left out by 3 patterns\n"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(data + "/MURAC.LOG"));
  EXPECT_FALSE(fs::exists(data + "/MURAC.FIL"));

  ASSERT_EQ(run("excluded C --format tsv"), 0);
  EXPECT_EQ(tsvRows(output()).size(), 3u);

  // The analysis leaves out the same and says so; drives then tells the files and their patterns.
  ASSERT_EQ(run("analyze C"), 0) << errors();
  EXPECT_NE(output().find(", 1 file skipped, 1 path skipped"), std::string::npos) << output();
  ASSERT_EQ(run("drives"), 0);
  EXPECT_NE(output().find("; excludes MURA.EXC MURAC.EXC, 3 patterns, changed "), std::string::npos)
      << output();
  EXPECT_EQ(output().find("not yet used"), std::string::npos);
  temp.writeFile("data/MURAC.EXC", "*.o\n");
  ASSERT_EQ(run("drives"), 0);
  EXPECT_NE(output().find("2 patterns, changed "), std::string::npos) << output();
  EXPECT_NE(output().find(", not yet used"), std::string::npos);
}

TEST_F(CliExcludes, RulesThatLeaveOutTheRootStopTheDriveWithStatusOne) {
  file("a", 1);
  temp.writeFile("data/MURA.EXC", "\n" + tree + "/\n");
  const std::string told =
      "MURA.EXC line 2: \"" + tree + "/\" leaves out the root of drive C: (" + tree + ")";
  EXPECT_EQ(run("analyze C"), 1);
  EXPECT_NE(errors().find(told), std::string::npos) << errors();
  EXPECT_EQ(run("excluded C"), 1);
  EXPECT_NE(errors().find(told), std::string::npos) << errors();
  EXPECT_FALSE(fs::exists(data + "/MURAC.LOG"));
  EXPECT_EQ(run("excluded"), 2);
}

}  // namespace
}  // namespace mura::testing

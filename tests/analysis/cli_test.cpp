// mura-cli analyze, run as a program from a copy in a program folder of its own: exit status, the
// texts on standard error, and runs killed with SIGKILL at random moments.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <random>

#include "cli_fixture.h"
#include "support/tmpfs_mount.h"

namespace mura::testing {
namespace {

TEST_F(Cli, AnalyzesInTheProgramFolderAndReportsThroughItsExitStatus) {
  file("a/b", 1);
  EXPECT_EQ(run("analyze cq"), 3);
  EXPECT_EQ(errors(), "mura-cli: drive Q: is not present, skipped\n");
  EXPECT_EQ(log()[0], 1);
  // Without letters: every drive of MURA_DRIVES, one that is missing skipped as if named.
  EXPECT_EQ(run("analyze"), 0) << errors();
  EXPECT_EQ(log()[0], 2);
  EXPECT_EQ(run("analyze", "MURA_DRIVES=C=" + tree + ",E=" + tree + "/gone "), 3);
  EXPECT_EQ(output(), "C: " + tree + ": analyzed, 0 new, 0 absent, 0 re-dated, 0 resized, 1 files, 2 directories\n" +
                          "E: " + tree + "/gone: skipped, not present\n");
  // A word that names no drive analyzes nothing: a wrong call, not a quiet success for cron.
  for (const std::string word : {"1", "AB", "C-D", ":"}) {
    SCOPED_TRACE(word);
    EXPECT_EQ(run("analyze " + word + " --quiet"), 2);
    EXPECT_NE(errors().find("not a drive letter"), std::string::npos) << errors();
  }
  EXPECT_EQ(run("analyze c:d: --quiet", "MURA_DRIVES=C=" + tree + ",D=" + tree + " "), 0) << errors();
  temp.writeFile("data/MURAC.LOG", std::string("\0\0MURA Log\0", 11));
  EXPECT_EQ(run("analyze C"), 1);
  EXPECT_EQ(errors(), "mura-cli: MURAC.LOG: its head counts no record (Empty log?)\n");
  EXPECT_EQ(output(), "C: " + tree + ": failed, MURAC.LOG: its head counts no record (Empty log?)\n");
}

TEST_F(Cli, ADriveAnotherRunIsAnalyzingIsSkipped) {
  file("a", 1);
  ASSERT_EQ(run("analyze C"), 0);
  const std::string before = log();
  {
    LockHolder other(data + "/MURAC.LCK");
    ASSERT_TRUE(other.held());
    file("b", 1);
    EXPECT_EQ(run("analyze C"), 3);
    EXPECT_EQ(errors(), "Drive C: is being analyzed by another run\n");
    EXPECT_EQ(log(), before);
  }
  EXPECT_EQ(run("analyze C"), 0);
  EXPECT_EQ(log()[0], 2);
}

TEST_F(Cli, EachDriveIsAnalyzedWhateverHappensToTheOthers) {
  const std::string other = temp.makeDir("other");
  const std::string both = "MURA_DRIVES=C=" + tree + ",D=" + other + " ";
  file("a", 1);
  ASSERT_EQ(run("analyze CD", both), 0);
  // A damaged stored file is named with the way on that keeps the log.
  auto damaged = [](const char* file) {
    return std::string("mura-cli: The stored tree of drive D: is damaged: ") + file +
           " is not the file its last analysis stored. To keep the log and make the next analysis a first "
           "one: Forget Tree (Log menu), or mura-cli forget D\n";
  };
  const std::string pth = dataFile("MURAD.PTH");
  temp.writeFile("data/MURAD.PTH", "");
  EXPECT_EQ(run("analyze D", both), 1);
  EXPECT_EQ(errors(), damaged("MURAD.PTH"));
  temp.writeFile("data/MURAD.PTH", pth);
  std::string fil = dataFile("MURAD.FIL");
  fil[19] = '\xFF';
  temp.writeFile("data/MURAD.FIL", fil);
  file("b", 1);
  EXPECT_EQ(run("analyze DC", both), 1);
  EXPECT_EQ(errors(), damaged("MURAD.FIL"));
  EXPECT_EQ(log()[0], 2);
  EXPECT_EQ(run("analyze C", "MURA_DRIVES=C=" + temp.path() + "/gone "), 3);
  EXPECT_EQ(errors(), "Drive C: is not present, skipped: " + temp.path() + "/gone does not exist\n");

  EXPECT_EQ(run("forget D", both), 0);
  EXPECT_EQ(run("analyze DC", both), 0);
  EXPECT_EQ(dataFile("MURAD.LOG")[0], 2);
  EXPECT_EQ(run("drives", both), 0);
  const std::string listed = output();
  EXPECT_NE(listed.find("C:  " + tree), std::string::npos) << listed;
  EXPECT_NE(listed.find("present      3 records, last "), std::string::npos) << listed;
  EXPECT_NE(listed.find("D:  " + other), std::string::npos) << listed;
  ASSERT_EQ(run("drives --format tsv", both), 0);
  const auto rows = tsvRows(output());
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"drive", "root", "state", "records", "last", "made_from"}));
  EXPECT_EQ(rows[1][0], "C");
  EXPECT_EQ(rows[1][1], tree);
  EXPECT_EQ(rows[1][2], "present");
  EXPECT_EQ(rows[1][3], "3");
  EXPECT_EQ(rows[1][4].size(), 25u);  // ISO 8601 with its offset
  EXPECT_EQ(rows[1][5], "");

  // The letter mapped to another tree: listed with the tree of its log, refused until the drive is moved.
  EXPECT_EQ(run("drives", "MURA_DRIVES=C=" + other + " "), 0);
  EXPECT_NE(output().find("3 records, last "), std::string::npos) << output();
  EXPECT_NE(output().find(", made from " + tree + "\n"), std::string::npos) << output();
  EXPECT_EQ(run("drives --format json", "MURA_DRIVES=C=" + other + " "), 0);
  EXPECT_NE(output().find("\"made_from\": \"" + tree + "\""), std::string::npos) << output();
  EXPECT_EQ(run("analyze C", "MURA_DRIVES=C=" + other + " "), 3);
  EXPECT_EQ(run("move C", "MURA_DRIVES=C=" + other + " "), 0);
  EXPECT_EQ(run("analyze C", "MURA_DRIVES=C=" + other + " "), 0);
  EXPECT_EQ(run("drives", "MURA_DRIVES=C=" + tree + ",D=relative,C=/tmp "), 0);
  EXPECT_EQ(errors(),
            "mura-cli: MURA_DRIVES: D=relative: left out (each item is a letter C to Z, \"=\" and an absolute "
            "path, each letter once)\n"
            "mura-cli: MURA_DRIVES: C=/tmp: left out (each item is a letter C to Z, \"=\" and an absolute path, "
            "each letter once)\n");
  EXPECT_EQ(run("move Q"), 3);
  EXPECT_EQ(run("forget"), 2);
}

// The tree was a mounted disk when it was analyzed; now the path is a plain folder.
TEST_F(Cli, ADiskThatIsNoLongerMountedIsNotPresent) {
  file("a", 1);
  ASSERT_EQ(run("analyze C"), 0);
  temp.writeFile("data/MURAC.ROT", "MURA Mount\n" + tree);
  EXPECT_EQ(run("drives"), 0);
  EXPECT_NE(output().find("C:  " + tree + " "), std::string::npos) << output();
  EXPECT_NE(output().find(" not present  1 record"), std::string::npos) << output();
  EXPECT_EQ(run("analyze C"), 3);
  EXPECT_EQ(output(), "C: " + tree + ": skipped, not present\n");
  EXPECT_EQ(errors(), "Drive C: is not present, skipped: " + tree + " is not mounted\n");
}

TEST_F(Cli, AnalyzePrintsALinePerDriveAndItsChanges) {
  file("a/keep", 1);
  file("a/grow", 1);
  ASSERT_EQ(run("analyze C"), 0);
  EXPECT_EQ(output(),
            "C: " + tree + ": analyzed, 0 new, 0 absent, 0 re-dated, 0 resized, 2 files, 2 directories\n");
  file("a/grow", 5, baseTime + 60);
  file("a/new file", 1);
  const std::string drives = "MURA_DRIVES=C=" + tree + ",D=" + tree + "/missing ";
  EXPECT_EQ(run("analyze CD --changes", drives), 3);
  EXPECT_EQ(output(), "C: " + tree +
                          ": analyzed, 1 new, 0 absent, 0 re-dated, 1 resized, 3 files, 2 directories\n" +
                          "  resized +4 " + tree + "/a/grow\n" + "  new " + tree + "/a/new file\n" +
                          "D: " + tree + "/missing: skipped, not present\n");

  // --quiet: nothing on success, in every form; the drives that were not analyzed all the same.
  for (const std::string format : {"text", "tsv", "json"}) {
    EXPECT_EQ(run("analyze C --quiet --changes --format " + format), 0);
    EXPECT_EQ(output(), "") << format;
  }
  {
    LockHolder other(data + "/MURAC.LCK");
    ASSERT_TRUE(other.held());
    EXPECT_EQ(run("analyze C --quiet"), 3);
    EXPECT_EQ(output(), "C: " + tree + ": skipped, being analyzed by another run\n");
  }
  EXPECT_EQ(run("analyze CD --quiet", drives), 3);
  EXPECT_EQ(output(), "D: " + tree + "/missing: skipped, not present\n");
  // In the machine forms too the trouble is a row of its own, never a header alone.
  const std::string changesHeader = "drive\toutcome\treason\tkind\tattributes\tsize\tsize_change\tpath\thost\n";
  EXPECT_EQ(run("analyze CD --quiet --changes --format tsv", drives), 3);
  EXPECT_EQ(output(), changesHeader + "D\tskipped\tnot present\t\t\t\t\t\t\n");
  EXPECT_EQ(run("analyze CD --quiet --format tsv", drives), 3);
  const std::string rows = output();
  EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 2) << rows;
  EXPECT_NE(rows.find("\nD\t" + tree + "/missing\tskipped\tnot present\t"), std::string::npos) << rows;

  remove("a/keep");
  ASSERT_EQ(run("analyze C --changes --format tsv"), 0);
  EXPECT_EQ(output(), changesHeader + "C\tanalyzed\t\tabsent\tA\t1\t-1\t\\a\\keep\t" + tree + "/a/keep\n");
  EXPECT_EQ(run("analyze C --changes --loud"), 2);

  // A file below a long directory path is told by its host path, and found by it.
  const std::string longDirectory = std::string(200, 'x') + "/" + std::string(60, 'y');
  file(longDirectory + "/deep", 1);
  ASSERT_EQ(run("analyze C --changes --format tsv"), 0);
  const std::string row = output();
  EXPECT_TRUE(row.starts_with(changesHeader + "C\tanalyzed\t\tnew\tA\t1\t1\t\\~")) << row;
  EXPECT_TRUE(row.ends_with("\\deep\t" + tree + "/" + longDirectory + "/deep\n")) << row;
  EXPECT_EQ(run("history MURAC.LOG " + tree + "/" + longDirectory + "/deep --format tsv"), 0);
  EXPECT_NE(output().find("\tnew\tA\t"), std::string::npos) << output();
  // The text reports show its directory by its path, and count it in its real parent's subtree.
  ASSERT_EQ(run("dirs MURAC.LOG --by files --subtree"), 0);
  const std::string x(200, 'x');
  EXPECT_NE(output().find("          1  C:\\" + x + "\\\n"), std::string::npos) << output();
  EXPECT_NE(output().find("          1  C:\\" + x + "\\" + std::string(60, 'y') + "\\\n"), std::string::npos)
      << output();
  ASSERT_EQ(run("growth MURAC.LOG --files --format tsv"), 0);
  EXPECT_NE(output().find("\t" + tree + "/" + longDirectory + "/deep\n"), std::string::npos) << output();
  ASSERT_EQ(run("growth MURAC.LOG --files"), 0);
  EXPECT_NE(output().find("  \\" + x + "\\" + std::string(60, 'y') + "\\deep\n"), std::string::npos) << output();

  // Directories the analysis could not look into are told, not only counted in the record.
  TmpfsMount mount(tree + "/a", "1m");
  if (!mount.mounted()) return;
  ASSERT_EQ(run("analyze C"), 0);
  EXPECT_EQ(output(), "C: " + tree +
                          ": analyzed, 0 new, 0 absent, 0 re-dated, 0 resized, 3 files, 4 directories, "
                          "1 path skipped\n");
  ASSERT_EQ(run("analyze C --format json"), 0);
  EXPECT_NE(output().find("\"skipped\": 1"), std::string::npos) << output();
}

// For alerts: 4 when a change was logged, 0 when none; a skip or an error outweighs it.
TEST_F(Cli, ExitCodeTellsAChangeFromNone) {
  const std::string withMissing = "MURA_DRIVES=C=" + tree + ",D=" + tree + "/missing ";
  file("a", 1);
  EXPECT_EQ(run("analyze C --exit-code"), 0);  // a first analysis is no change
  EXPECT_EQ(run("analyze C --exit-code"), 0);
  const struct {
    const char* step;
    std::function<void()> change;
    std::string arguments, prefix;
    int status;
  } cases[] = {
      {"new file", [&] { file("b", 1); }, "analyze C --exit-code", "", 4},
      {"absent file, quiet", [&] { remove("b"); }, "analyze C --exit-code --quiet", "", 4},
      {"re-dated", [&] { setTime("a", baseTime + 100); }, "analyze C --exit-code --format ndjson", "", 4},
      {"resized", [&] { file("a", 7, baseTime + 100); }, "analyze C --exit-code --format json", "", 4},
      {"nothing", [] {}, "analyze C --exit-code", "", 0},
      {"change without the option", [&] { file("c", 1); }, "analyze C", "", 0},
      {"change and a skip", [&] { file("d", 1); }, "analyze CD --exit-code", withMissing, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    c.change();
    EXPECT_EQ(run(c.arguments, c.prefix), c.status) << errors();
  }
  EXPECT_EQ(output(), "C: " + tree +
                          ": analyzed, 1 new, 0 absent, 0 re-dated, 0 resized, 3 files, 1 directories\n"
                          "D: " + tree + "/missing: skipped, not present\n");
  // An error outweighs it too.
  file("e", 1);
  temp.writeFile("data/MURAD.LOG", std::string("\0\0MURA Log\0", 11));
  EXPECT_EQ(run("analyze CD --exit-code", "MURA_DRIVES=C=" + tree + ",D=" + tree + " "), 1);
  EXPECT_EQ(output().rfind("C: " + tree + ": analyzed, 1 new", 0), 0u) << output();
}

TEST_F(Cli, OutputThatCannotBeWrittenIsNoSuccess) {
  file("a", 1);
  ASSERT_EQ(run("analyze C"), 0);
  // Standard output on a full disk; standard error still goes to the fixture's file.
  const std::string full = "sh -c 'exec \"$0\" \"$@\" >/dev/full' ";
  for (const std::string command : {"drives", "summary MURAC.LOG", "print MURAC.LOG --format json",
                                    "analyze C"}) {
    SCOPED_TRACE(command);
    EXPECT_EQ(run(command, full), 1);
    EXPECT_EQ(errors(), "mura-cli: standard output: could not be written\n");
  }
}

TEST_F(Cli, FoldersInPlaceOfTheSideFilesAreDamageNotACrash) {
  file("a", 1);
  ASSERT_EQ(run("analyze C"), 0);
  fs::remove(data + "/MURAC.ROT");
  fs::create_directories(data + "/MURAC.ROT/x");
  EXPECT_EQ(run("analyze C"), 3);
  EXPECT_NE(errors().find("The root file MURAC.ROT of drive C: is damaged"), std::string::npos) << errors();

  // A folder in place of the log is named as such.
  fs::remove_all(data + "/MURAC.ROT");
  fs::rename(data + "/MURAC.LOG", data + "/MURAC.LOG.kept");
  fs::create_directories(data + "/MURAC.LOG/x");
  EXPECT_EQ(run("analyze C"), 1);
  EXPECT_EQ(errors().rfind("mura-cli: MURAC.LOG: is a folder (", 0), 0u) << errors();
  fs::remove_all(data + "/MURAC.LOG");
  fs::rename(data + "/MURAC.LOG.kept", data + "/MURAC.LOG");

  // A commit that cannot put a file in place names the folder and the reason, run after run.
  fs::remove(data + "/MURAC.GRW");
  fs::create_directories(data + "/MURAC.GRW/x");
  file("b", 1);
  EXPECT_EQ(run("analyze C"), 1);
  EXPECT_EQ(errors().rfind("mura-cli: " + data + ": Analysis not finished: Is a directory", 0), 0u) << errors();
  EXPECT_EQ(run("analyze C"), 1);
  EXPECT_EQ(errors(), "mura-cli: " + data + ": Last analysis not finished: Is a directory\n");

  // The kept drive map of the default map.
  fs::create_directories(data + "/MURA.DRV/x");
  EXPECT_EQ(run("drives", "env -u MURA_DRIVES "), 0) << errors();
  EXPECT_NE(output().find("C:  /  "), std::string::npos) << output();
}

TEST_F(Cli, KilledRunsNeitherLoseNorRepeatChanges) {
  for (int d = 0; d < 400; ++d)
    for (int f = 0; f < 5; ++f) file("d" + std::to_string(d) + "/f" + std::to_string(f), 1);
  ASSERT_EQ(run("analyze C"), 0);
  std::mt19937 random(7);
  int changes = 0;
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    file("d" + std::to_string(round) + "/new", 1);
    ++changes;
    const std::string delay = std::to_string(std::uniform_int_distribution<int>(1, 60)(random) / 1000.0);
    // --foreground: timeout then waits until the killed run is gone (otherwise it kills its own
    // process group, itself included, and the next run may still find the drive locked).
    run("analyze C", "timeout --foreground -s KILL " + delay + " ");
    ASSERT_EQ(run("analyze C"), 0) << errors();
    auto all = records(log());
    ASSERT_EQ(static_cast<std::size_t>(static_cast<unsigned char>(log()[0])), all.size());
    int newLines = 0;
    for (const auto& record : all)
      for (const auto& line : record) newLines += line.ends_with(" </n>");
    EXPECT_EQ(newLines, changes);  // every new file exactly once
  }
}

}  // namespace
}  // namespace mura::testing

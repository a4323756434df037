// A change log cut short or miscounted, as a user meets it with mura-cli: the analysis of its drive
// stops before anything is appended and names the way on, the other drives go on, and repair keeps
// every whole record with a copy of what it cut.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cli_fixture.h"

namespace mura::testing {
namespace {

class DamagedLog : public Cli {
 protected:
  // Three records, each with a change.
  void threeRecords() {
    file("a", 1);
    ASSERT_EQ(run("analyze C"), 0) << errors();
    file("a", 5, baseTime + 60);
    ASSERT_EQ(run("analyze C"), 0) << errors();
    file("b", 7);
    ASSERT_EQ(run("analyze C"), 0) << errors();
  }
  void writeLog(const std::string& bytes) { temp.writeFile("data/MURAC.LOG", bytes); }
};

TEST_F(DamagedLog, ACutOrMiscountedLogStopsItsDriveUntilRepaired) {
  threeRecords();
  const std::string good = log();
  const std::size_t third = good.rfind("</d>");
  const auto withCount = [&](char count) { return std::string(1, count) + good.substr(1); };
  struct Case {
    const char* what;
    std::string log;
    bool readFirst;  // a report read the whole log before it was damaged (its record index is there)
    std::string reason;
    std::uint64_t kept;
  };
  const Case cases[] = {
      {"the last line's tail cut", good.substr(0, good.size() - 7), false, "its last record is cut short", 2},
      {"cut to 50 bytes", good.substr(0, 50), false, "its last record is cut short", 0},
      {"cut at the end of a record", good.substr(0, third), true,
       "it is shorter than when its records were last read: cut short", 2},
      {"a head counting a record too few", withCount(2), true, "its head counts 2 records, its body holds 3",
       3},
      {"a head counting a record too many", withCount(4), true, "its head counts 4 records, its body holds 3",
       3},
      // Its lines do not pass for the record before: both are cut.
      {"the last record's start overwritten", good.substr(0, third) + "x" + good.substr(third + 1), true,
       "its records are no longer where they were last read", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* name : {"MURAC.LRW", "MURAC.LRC", "MURAC.LOG.cut"}) fs::remove(data + "/" + name);
    writeLog(good);
    if (c.readFirst) {
      ASSERT_EQ(run("summary MURAC.LOG"), 0) << errors();
    }
    writeLog(c.log);
    const std::string fil = dataFile("MURAC.FIL");

    // Drive D goes on while C stops: exit 1, with C's reason and the way on.
    const std::string other = temp.makeDir("other");
    EXPECT_EQ(run("analyze CD --quiet", "MURA_DRIVES=C=" + tree + ",D=" + other + " "), 1);
    EXPECT_NE(errors().find("mura-cli: The change log MURAC.LOG of drive C: is damaged: " + c.reason +
                            ". Nothing was analyzed. To keep every whole record and go on: mura-cli repair "
                            "MURAC.LOG\n"),
              std::string::npos)
        << errors();
    EXPECT_EQ(log(), c.log);
    EXPECT_EQ(dataFile("MURAC.FIL"), fil);
    EXPECT_TRUE(fs::exists(data + "/MURAD.LOG"));
    fs::remove(data + "/MURAD.LOG");

    ASSERT_EQ(run("repair MURAC.LOG"), 0) << errors();
    // Every byte is kept: in the log's whole records or in the copy.
    const std::string cut = fs::exists(data + "/MURAC.LOG.cut") ? dataFile("MURAC.LOG.cut") : "";
    const std::string repaired = fs::exists(data + "/MURAC.LOG") ? log() : "";
    if (c.kept == 0) {
      EXPECT_EQ(repaired, "");
      EXPECT_EQ(cut, c.log);
    } else {
      ASSERT_GE(repaired.size(), 11u);
      EXPECT_EQ(static_cast<unsigned char>(repaired[0]), c.kept);
      EXPECT_EQ(repaired.substr(2) + cut, c.log.substr(2));
    }
    ASSERT_EQ(run("repair MURAC.LOG"), c.kept == 0 ? 1 : 0);

    // The next analysis appends to the repaired log, and every report reads it.
    ASSERT_EQ(run("analyze C"), 0) << errors();
    ASSERT_EQ(run("summary MURAC.LOG --format tsv"), 0) << errors();
    EXPECT_EQ(tsvRows(output()).size(), 1 + c.kept + 1);
  }
}

TEST_F(DamagedLog, ARecordWithADamagedNumberIsReportedAndRepairedOut) {
  threeRecords();
  std::string damaged = log();
  const std::size_t second = damaged.rfind("</d>", damaged.rfind("</d>") - 1);
  damaged.replace(second + 6, 3, "\xFF\xFF\xFF");
  writeLog(damaged);
  EXPECT_EQ(run("summary MURAC.LOG"), 1);
  EXPECT_EQ(output(), "");
  EXPECT_NE(errors().find("MURAC.LOG: record 2 is damaged: a number of it does not read"), std::string::npos)
      << errors();

  ASSERT_EQ(run("repair MURAC.LOG"), 0) << errors();
  EXPECT_NE(output().find("kept 2 records; cut 1 record"), std::string::npos) << output();
  const std::string cut = dataFile("MURAC.LOG.cut");
  EXPECT_EQ(cut.substr(0, 4), "</d>");
  EXPECT_NE(cut.find("\xFF\xFF\xFF"), std::string::npos);
  ASSERT_EQ(run("summary MURAC.LOG --format tsv"), 0) << errors();
  EXPECT_EQ(tsvRows(output()).size(), 3u);
  // A second copy never takes the first one's place.
  writeLog(damaged);
  ASSERT_EQ(run("repair MURAC.LOG"), 0) << errors();
  EXPECT_EQ(dataFile("MURAC.LOG.cut"), cut);
  EXPECT_EQ(dataFile("MURAC.LOG.cut.2"), cut);
}

TEST_F(DamagedLog, ASoundLogIsLeftAsItIs) {
  threeRecords();
  const std::string good = log();
  ASSERT_EQ(run("repair MURAC.LOG"), 0) << errors();
  EXPECT_EQ(output(), data + "/MURAC.LOG: sound, nothing to repair\n");
  EXPECT_EQ(log(), good);
  EXPECT_FALSE(fs::exists(data + "/MURAC.LOG.cut"));
  EXPECT_EQ(run("repair"), 2);
  EXPECT_EQ(run("repair MURAQ.LOG"), 1);
}

}  // namespace
}  // namespace mura::testing

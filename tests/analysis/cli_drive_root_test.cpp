// Unattended runs of mura-cli that once went wrong in silence, each as a user meets it: a run under
// another TZ than the last, another disk mounted at the drive's root, a report made without the drive
// map of the analysis.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli_fixture.h"
#include "store/drive_root_file.h"
#include "support/ext4_image.h"

namespace mura::testing {
namespace {

using nlohmann::json;

class CliDriveRoot : public Cli {
 public:
  store::StoredRoot storedRoot() const { return store::readStoredRoot(data + "/MURAC.ROT"); }
  std::string analyzedLine(const std::string& counts) const {
    return "C: " + tree + ": analyzed, " + counts + "\n";
  }
};

// Cron in the system's zone and a shell in the user's own analyze the same drive.
TEST_F(CliDriveRoot, RunsUnderOtherTimeZonesReDateNothing) {
  const bool named =
      fs::exists("/usr/share/zoneinfo/Asia/Tokyo") && fs::exists("/usr/share/zoneinfo/America/New_York");
  const std::string tokyo = named ? "Asia/Tokyo" : "JST-9";
  const std::string newYork = named ? "America/New_York" : "EST5EDT,M3.2.0,M11.1.0";
  for (int i = 0; i < 30; ++i) file("dir" + std::to_string(i % 3) + "/f" + std::to_string(i), i);
  ASSERT_EQ(run("analyze C"), 0) << errors();  // under TZ=UTC
  EXPECT_EQ(storedRoot().zone, "UTC");
  for (const std::string& prefix : {"TZ=" + tokyo + " ", std::string("env -u TZ "), "TZ=" + newYork + " "}) {
    SCOPED_TRACE(prefix);
    ASSERT_EQ(run("analyze C", prefix), 0) << errors();
    EXPECT_EQ(output(), analyzedLine("0 new, 0 absent, 0 re-dated, 0 resized, 30 files, 4 directories"));
    EXPECT_EQ(errors(), "");
  }
  EXPECT_EQ(storedRoot().zone, "UTC");

  // A real change under another zone is logged once.
  setTime("dir1/f4", baseTime + 3600);
  ASSERT_EQ(run("analyze C --changes", "TZ=" + tokyo + " "), 0);
  EXPECT_EQ(output(), analyzedLine("0 new, 0 absent, 1 re-dated, 0 resized, 30 files, 4 directories") +
                          "  redated " + tree + "/dir1/f4\n");
  ASSERT_EQ(run("analyze C", "TZ=" + newYork + " "), 0);
  EXPECT_EQ(output(), analyzedLine("0 new, 0 absent, 0 re-dated, 0 resized, 30 files, 4 directories"));

  // Reports show the moments in the reader's own zone.
  ASSERT_EQ(run("summary MURAC.LOG --format json", "TZ=" + tokyo + " "), 0);
  const json summary = json::parse(output());
  ASSERT_FALSE(summary["records"].empty());
  EXPECT_TRUE(summary["records"][0]["date"].get<std::string>().ends_with("+09:00")) << summary["records"][0];

  // The zone's data gone from this machine: the drive waits for it rather than re-dating every file.
  temp.writeFile("data/MURAC.ROT", "MURA Root\nzone Europe/Atlantis\n" + tree);
  const std::string log = dataFile("MURAC.LOG");
  EXPECT_EQ(run("analyze C"), 3);
  EXPECT_EQ(output(), "C: " + tree + ": skipped, its time zone is not known here\n");
  EXPECT_NE(errors().find("time zone Europe/Atlantis, which this machine does not know"), std::string::npos)
      << errors();
  EXPECT_EQ(dataFile("MURAC.LOG"), log);

  // A root file of the version before zones: the drive adopts the zone of its next run.
  temp.writeFile("data/MURAC.ROT", "MURA Root\n" + tree);
  ASSERT_EQ(run("analyze C"), 0);
  EXPECT_EQ(storedRoot().zone, "UTC");
  ASSERT_EQ(run("analyze C", "TZ=" + tokyo + " "), 0);
  EXPECT_EQ(output(), analyzedLine("0 new, 0 absent, 0 re-dated, 0 resized, 30 files, 4 directories"));
}

// A USB disk at its mount point, and another disk on the same loop device name there later.
TEST_F(CliDriveRoot, AnotherDiskAtTheRootIsSkippedUntilTheDriveIsMoved) {
  Ext4Image first(temp / "first.img"), second(temp / "second.img");
  if (!first.ready() || !second.ready()) GTEST_SKIP() << "needs root and mkfs.ext4";
  if (!first.mount(tree)) GTEST_SKIP() << "cannot mount a loop device here";
  for (int i = 0; i < 30; ++i) file("f" + std::to_string(i), 10);
  for (int i = 0; i < 20; ++i) file("first/a" + std::to_string(i), 1);
  ASSERT_EQ(run("analyze C"), 0) << errors();
  const store::FileSystemIdentity a = store::fileSystemIdentity(tree);
  ASSERT_TRUE(a.known());
  EXPECT_EQ(storedRoot().fileSystem, a);
  // A root file without the identity (an older version's) takes it from the next run.
  temp.writeFile("data/MURAC.ROT", "MURA Mount\n" + tree);
  ASSERT_EQ(run("analyze C"), 0);
  EXPECT_EQ(storedRoot().fileSystem, a);

  ASSERT_TRUE(first.unmount());
  ASSERT_TRUE(second.mount(tree));
  for (int i = 0; i < 30; ++i) file("f" + std::to_string(i), 10);  // the same names, sizes and times
  for (int i = 0; i < 3; ++i) file("second/b" + std::to_string(i), 1);
  const store::FileSystemIdentity b = store::fileSystemIdentity(tree);
  const std::string log = dataFile("MURAC.LOG"), stored = dataFile("MURAC.FIL");
  EXPECT_EQ(run("analyze C"), 3);
  EXPECT_EQ(output(), "C: " + tree + ": skipped, another file system than its log at its root\n");
  EXPECT_EQ(errors(), "Drive C: " + tree + " now holds the file system " + b.text() +
                          ", but its log was made from " + a.text() +
                          ". Erase Log to start a new history, or move the drive to the new file system: "
                          "mura-cli move C\n");
  EXPECT_EQ(dataFile("MURAC.LOG"), log);
  EXPECT_EQ(dataFile("MURAC.FIL"), stored);

  // Moved on purpose: the other disk's differences are the next record's changes.
  ASSERT_EQ(run("move C"), 0) << errors();
  EXPECT_EQ(storedRoot().fileSystem, b);
  ASSERT_EQ(run("analyze C"), 0) << errors();
  EXPECT_EQ(output(), analyzedLine("3 new, 20 absent, 0 re-dated, 0 resized, 33 files, 3 directories"));
  ASSERT_EQ(run("analyze C"), 0);
  EXPECT_EQ(output(), analyzedLine("0 new, 0 absent, 0 re-dated, 0 resized, 33 files, 3 directories"));

  // The first disk is now the other one.
  ASSERT_TRUE(second.unmount());
  ASSERT_TRUE(first.mount(tree));
  EXPECT_EQ(run("analyze C"), 3);
  EXPECT_NE(errors().find("now holds the file system " + a.text()), std::string::npos) << errors();
}

// A report made in a shell without the map of the cron job that analyzed the drive.
TEST_F(CliDriveRoot, ReportsNameTheTreeTheLogWasMadeFrom) {
  file("sub/old", 1);
  ASSERT_EQ(run("analyze C"), 0);
  file("sub/new", 2);
  ASSERT_EQ(run("analyze C"), 0);
  for (const std::string& prefix : {std::string("env -u MURA_DRIVES "), std::string("MURA_DRIVES=C=/srv ")}) {
    SCOPED_TRACE(prefix);
    ASSERT_EQ(run("dirs MURAC.LOG --by files --format json", prefix), 0) << errors();
    std::vector<std::string> hosts;
    const json dirs = json::parse(output());
    for (const auto& d : dirs["directories"]) hosts.push_back(d["host"]);
    EXPECT_EQ(hosts, (std::vector<std::string>{tree + "/sub/", tree}));

    ASSERT_EQ(run("print MURAC.LOG --last 1 --format tsv", prefix), 0) << errors();
    const auto rows = tsvRows(output());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].back(), tree + "/sub/new");

    ASSERT_EQ(run("history MURAC.LOG " + tree + "/sub/new --format json", prefix), 0) << errors();
    const json history = json::parse(output());
    EXPECT_EQ(history["host"], tree + "/sub/new");
    ASSERT_EQ(history["changes"].size(), 1u);
    EXPECT_EQ(history["changes"][0]["kind"], "new");

    EXPECT_EQ(run("history MURAC.LOG /srv/sub/new", prefix), 1);
    EXPECT_EQ(errors(), "mura-cli: /srv/sub/new: not in the tree of drive C: (" + tree + ")\n");
  }

  // Without its root file the tree of the log is not known: no host path is made up from today's map.
  fs::remove(data + "/MURAC.ROT");
  ASSERT_EQ(run("dirs MURAC.LOG --by files --format json"), 0) << errors();
  const json dirs = json::parse(output());
  for (const auto& d : dirs["directories"]) EXPECT_TRUE(d["host"].is_null()) << d;
  EXPECT_EQ(run("history MURAC.LOG " + tree + "/sub/new"), 1);
  EXPECT_EQ(errors(), "mura-cli: " + tree + "/sub/new: the tree of the log is not known (" + data +
                          "/MURAC.ROT: no such file); give the path as \\dir\\name\n");
  EXPECT_EQ(run({"history", "MURAC.LOG", "\\sub\\new"}), 0) << errors();
}

}  // namespace
}  // namespace mura::testing

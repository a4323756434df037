// The Growth item of the Directory menu on the headless screen: the log prompt, the record dialog,
// the ranked list in the viewer, and no work file left behind.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/app_commands.h"
#include "app_screen.h"
#include "reports/log_fixture.h"
#include "store/change_size_file.h"
#include "store/growth_file.h"
#include "tv/platform/keys.h"

namespace mura::testing {
namespace {

// The Growth command is tested on a small history built by hand: a log of three records a day
// apart, with a growth file and a size file that refer to those records by byte offset and time.
// The tests then play keys through the menu, the log prompt and the record dialog, and read the
// result from the screen. Offsets, times and texts all come from the same records, so a change to
// one record must go through all three files.
class GrowthCommand : public AppScreen {
 protected:
  void SetUp() override {
    AppScreen::SetUp();
    // The dialog shows local times. With UTC, 700000000 reads as 92/03/07 20:26 on every machine.
    useUtc();
    std::vector<FixtureRecord> records(3);
    std::uint64_t offset = 11;
    std::vector<std::uint64_t> offsets;
    for (std::size_t i = 0; i < records.size(); ++i) {
      records[i].time = 700000000 + static_cast<std::int64_t>(i) * 86400;
      if (i == 2) records[i].changes = {"A    \\A\\old.txt </a>"};
      // Noted before the record's length is added, so offsets[i] is where record i + 1 starts in
      // the log.
      offsets.push_back(offset);
      offset += recordText(records[i]).size();
    }
    folder.writeFile("MURAC.LOG", logBytes(3, records));
    folder.writeFile("MURAC.PTH", pathListBytes(1, {{"C:\\", 3, 100000, 19}}));
    // Record 2 grew C:\A\, record 3 grew C:\B\ and shrank C:\A\.
    const store::GrowthBlock blocks[] = {
        {offsets[1], records[1].time, {{"C:\\A\\", 2, 5000}}},
        {offsets[2], records[2].time, {{"C:\\A\\", -1, -1000}, {"C:\\B\\", 1, 7}}},
    };
    store::writeGrowthFile("none", "MURAC.GRW", blocks[0], true);
    // The second block is added by reading the file just made and writing a new one, which the
    // rename then puts in its place. "none" above names no file, so the first block starts from
    // nothing.
    store::writeGrowthFile("MURAC.GRW", "next.GRW", blocks[1], true);
    std::filesystem::rename(folder / "next.GRW", folder / "MURAC.GRW");
    // The absent file of record 3 held 1000 bytes.
    const std::string third = recordText(records[2]);
    store::writeChangeSizeFile("none", folder / "MURAC.SIZ", {offsets[2], records[2].time, {{third.find("A "), 1000}}});
  }
};

TEST_F(GrowthCommand, GrowthAndSubtreesEndTheDirectoryMenuWithTheirHints) {
  std::string growth, subtree, subtreeHint, growthHint;
  screen->pushKey(kbAltD);
  screen->pushKey(kbUp);  // from the first item round to the last
  later([&] {
    // A missing item gives -1, and without the test by + 1 would read row 0 as if it were the next
    // item.
    const int by = rowOf("By File Size");
    growth = by >= 0 ? row(by + 1) : "";
    subtree = by >= 0 ? row(by + 2) : "";
    subtreeHint = row(24);
  });
  screen->pushKey(kbUp);
  later([&] { growthHint = row(24); });
  screen->pushKey(kbEsc);
  run();
  EXPECT_NE(growth.find("Growth"), std::string::npos) << growth;
  EXPECT_NE(subtree.find("By Subtree Size"), std::string::npos) << subtree;
  EXPECT_NE(subtreeHint.find("List directories by bytes with everything below them"), std::string::npos)
      << subtreeHint;
  EXPECT_NE(growthHint.find("List directories that grew or shrank since a record"), std::string::npos)
      << growthHint;
}

TEST_F(GrowthCommand, RecordDialogThenTheRankingInTheViewer) {
  bool dialog = false, first = false, last = false, hint = false, ranked = false, since2 = false, files = false;
  later([&] { command(cmDirGrowth); });
  screen->pushText("MURAC.LOG");
  screen->pushKey(kbEnter);
  later([&] {
    dialog = shows("Growth Since");
    first = shows("1  92/03/07 20:26");
    last = shows("3  92/03/09 20:26");  // the last record is no baseline
    hint = shows("Choose the record to measure growth from");
  });
  // Moves from record 1 to record 2, which becomes the baseline.
  screen->pushKey(kbDown);
  screen->pushKey(kbEnter);
  later([&] {
    since2 = shows("Since record 2 (92/03/08 20:26) to record 3 (92/03/09 20:26): 1 analysis");
    ranked = shows("           +7        +7 B         +1  C:\\B\\") &&
             shows("        -1000     -1000 B         -1  C:\\A\\");
    // The log line of the absent file has no size. The 1000 bytes come from the size file, found
    // by the record and the line's place in it.
    files = shows("Files that took most space") && shows("        -1000     -1000 B  \\A\\old.txt");
  });
  screen->pushKey(kbEsc);
  run();
  EXPECT_TRUE(dialog);
  EXPECT_TRUE(first);
  EXPECT_FALSE(last);
  EXPECT_TRUE(hint);
  EXPECT_TRUE(since2);
  EXPECT_TRUE(ranked);
  EXPECT_TRUE(files);
  for (const std::string& name : folder.names()) EXPECT_TRUE(name.starts_with("MURAC.")) << name;
}

TEST_F(GrowthCommand, CancelledDialogShowsNothing) {
  // Starts as true, so the test also fails when the callback never runs.
  bool viewer = true;
  later([&] { command(cmDirGrowth); });
  screen->pushText("MURAC.LOG");
  screen->pushKey(kbEnter);
  screen->pushKey(kbEsc);
  later([&] { viewer = shows("Largest growth"); });
  run();
  EXPECT_FALSE(viewer);
}

}  // namespace
}  // namespace mura::testing

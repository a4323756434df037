// The bytes the analysis stores: drive file, path list, the log's head and the record's totals.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/comparison.h"
#include "analysis/drive_totals.h"
#include "analysis/file_collection.h"
#include "analysis_fixture.h"
#include "store/drive_file_set.h"

namespace mura::testing {
namespace {

using namespace std::string_literals;

// Checks the stored formats at three levels. The StoredBytes tests build a small tree, run an
// analysis and compare the drive file, path list and log with literal bytes. The RecordHead,
// RecordTotals and ChangeLines tests call the text functions directly with made-up values, and the
// FileCollection test covers the sorted list of file records. Offsets in the two binary files
// depend on each other, since the path list holds positions in the drive file, so a change of
// layout must be followed through both.
class StoredBytes : public AnalysisTest {};

TEST_F(StoredBytes, EmptyRootGivesTheTwentySixByteDriveFileAndPathList) {
  analyze();
  // The parts add up as 2 bytes, 11 for the length byte and title, 2 for the directory count, 4
  // more header bytes, 4 for the path, 2 for the file count and the closing bracket: 26. The
  // root's entry therefore starts at 19.
  EXPECT_EQ(dataFile("MURAC.FIL"), "\x02[\x0aMURA Drive\x01\x00\x0a\x00\x0a\x00\x03"s + "C:\\\x00\x00]"s);
  // After the path come a 2-byte file count, a 4-byte byte sum and a 4-byte position. The position
  // 0x13 is 19, where the root's entry starts in the drive file above.
  EXPECT_EQ(dataFile("MURAC.PTH"),
            "\x09MURA Path\x01\x00\x03"s + "C:\\\x00\x00\x00\x00\x00\x00\x13\x00\x00\x00"s);
  // A finished analysis leaves none of its working files in the data folder.
  EXPECT_FALSE(temp.exists("data/MURAC.__S"));
  EXPECT_FALSE(temp.exists("data/MURAC.$$P"));
  EXPECT_FALSE(temp.exists("data/MURAC.$$R"));
  EXPECT_FALSE(temp.exists("data/MURAC.$$C"));
}

TEST_F(StoredBytes, NewLogStartsWithCountOneSignatureAndTheRecord) {
  file("A.TXT", 5);
  analyze();
  std::string bytes = log();
  ASSERT_GE(bytes.size(), 15u);
  // The 15 bytes are the 2-byte record count, the 8 letters of the signature, a zero byte and the
  // 4-byte date tag. No line break separates the head from the first record.
  EXPECT_EQ(bytes.substr(0, 15), "\x01\x00MURA Log\x00</d>"s);
  auto all = records(bytes);
  ASSERT_EQ(all.size(), 1u);
  ASSERT_EQ(all[0].size(), 5u);  // first analysis: no change lines
  EXPECT_EQ(all[0][1].substr(0, 5), "</bf>");
  EXPECT_EQ(all[0][2].substr(0, 4), "</u>");
  EXPECT_EQ(all[0][3], "</nd>1");
  EXPECT_EQ(all[0][4], "</nf>1");
  EXPECT_EQ(bytes.back(), '\n');
  EXPECT_EQ(bytes.find('\r'), std::string::npos);
}

// The sizes are chosen so that their bytes can be recognized: 0x12345 is stored low byte first as
// 45 23 01 00, and the root's sum becomes 0x12345 + 2 + 1 = 0x12348.
TEST_F(StoredBytes, DriveFileHoldsRecordsInNameOrderAndEntriesInPostOrder) {
  file("b.txt", 2, baseTime);
  file("A.TXT", 1, baseTime);
  file("C.TXT", 0x12345, baseTime);
  dir("X/Y");
  analyze();
  std::string fil = dataFile("MURAC.FIL");
  // Entries: C:\X\Y\, C:\X\, C:\ with its three files A.TXT, C.TXT, b.txt (byte order).
  std::size_t y = fil.find("\x07"s + "C:\\X\\Y\\");
  std::size_t x = fil.find("\x05"s + "C:\\X\\");
  // The file count 3 after the path is part of the search, so that the match is the root's entry
  // with its three files.
  std::size_t root = fil.find("\x03"s + "C:\\\x03\x00"s);
  // A failed search gives npos, the largest value, and x < root would then pass for a missing
  // root. These checks stop the test first.
  ASSERT_NE(y, std::string::npos);
  ASSERT_NE(x, std::string::npos);
  ASSERT_NE(root, std::string::npos);
  EXPECT_EQ(y, 19u);
  EXPECT_LT(y, x);
  EXPECT_LT(x, root);
  // Each search includes the length byte, so the position found is that of the length byte and not
  // of the name's first letter.
  std::size_t a = fil.find(
                  "\x05"
                  "A.TXT"),
              c = fil.find(
                  "\x05"
                  "C.TXT"),
              b = fil.find(
                  "\x05"
                  "b.txt");
  EXPECT_LT(a, c);
  EXPECT_LT(c, b);
  // attribute, time stamp, size of C.TXT just before its name
  EXPECT_EQ(fil.substr(c - 4, 4), "\x45\x23\x01\x00"s);
  // Ahead of the length byte lie 1 attribute byte, 4 bytes of time stamp and 4 of size, which puts
  // the attribute 9 bytes back. 0x20 is the archive attribute.
  EXPECT_EQ(static_cast<unsigned char>(fil[c - 9]), 0x20);
  EXPECT_EQ(fil.substr(13, 2), "\x03\x00"s);
  EXPECT_EQ(fil.back(), ']');

  std::string pth = dataFile("MURAC.PTH");
  EXPECT_EQ(pth.substr(10, 2), "\x03\x00"s);
  // The root's entry: 3 files, sum 0x12348, position of its entry in the drive file.
  std::size_t rootEntry = pth.find("\x03"s + "C:\\\x03\x00"s);
  ASSERT_NE(rootEntry, std::string::npos);
  // The root's path takes 4 bytes with its length byte and the file count 2, so the sum starts at
  // +6 and the position at +10.
  EXPECT_EQ(pth.substr(rootEntry + 6, 4), "\x48\x23\x01\x00"s);
  // Two of the position's four bytes are enough here, because this drive file is far shorter than
  // 64 KiB.
  std::uint32_t position =
      static_cast<unsigned char>(pth[rootEntry + 10]) | static_cast<unsigned char>(pth[rootEntry + 11]) << 8;
  EXPECT_EQ(position, root);
  EXPECT_EQ(pth.substr(12, 8), "\x07"s + "C:\\X\\Y\\");
  EXPECT_EQ(pth.substr(20, 10), "\x00\x00\x00\x00\x00\x00\x13\x00\x00\x00"s);  // no files, sum 0, at 19
}

// A comparison stores what a first analysis of the tree would, also for directories without change
// lines: a file whose attribute alone changed has its new attribute, a size another writer stored in
// the long form though it fits the short one is stored in the short form, and a size past 4 GiB keeps
// the long form.
TEST_F(StoredBytes, AComparedDriveFileIsTheOneAFirstAnalysisWouldStore) {
  file("X/a.txt", 5);
  file("X/big.img", (5ULL << 30) + 3);
  file("S/small", 10);
  file("R/ro.txt", 3);
  file("R/rw.txt", 3);
  analyze();
  fs::permissions(tree + "/R/ro.txt", fs::perms::owner_write, fs::perm_options::remove);
  unseal();
  std::string fil = dataFile("MURAC.FIL");
  const std::size_t small = fil.find("\x0a\x00\x00\x00\x05small"s);
  ASSERT_NE(small, std::string::npos);
  fil.replace(small, 4, "\xff\xff\xff\xff\x0a\x00\x00\x00\x00\x00\x00\x00"s);
  temp.writeFile("data/MURAC.FIL", fil);
  analyze();
  EXPECT_TRUE(lastChanges().empty());
  const std::string compared = dataFile("MURAC.FIL");
  ASSERT_TRUE(analyzeDrives("C", temp.makeDir("fresh")));
  EXPECT_EQ(compared, temp.readFile("fresh/MURAC.FIL"));
}

// A query that failed is passed on as -1 in both fields. The text still gets both lines, with
// fixed values in place of computed ones.
TEST(RecordHead, FailedFreeSpaceQueryGivesMinus999AndHundredPercent) {
  auto text = recordHeadText(1234567890, DriveSpace{-1, -1});
  EXPECT_EQ(text, "</d>1234567890\n</bf>-999\n</u>100\n");
}

// The percentage is rounded to two decimals and trailing zeros are dropped: 3 of 8 gives 37.5,
// 456780 of 1000000 gives 45.678 and so 45.68, and 238 of 10000000 gives 0.00238 and so 0.
TEST(RecordHead, PercentUnusedForms) {
  struct Case {
    std::int64_t free, total;
    const char* head;
  } cases[] = {
      {3 * 4096, 8 * 4096, "</bf>12288\n</u>37.5\n"},
      {0, 1000, "</bf>0\n</u>0\n"},
      {1000, 1000, "</bf>1000\n</u>100\n"},
      {456780, 1000000, "</bf>456780\n</u>45.68\n"},
      // Beyond 32 bits: exact bytes, percent from the true values.
      {6000000000000LL, 8000000000000LL, "</bf>6000000000000\n</u>75\n"},
      {238, 10000000, "</bf>238\n</u>0\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.head);
    EXPECT_EQ(recordHeadText(7, DriveSpace{c.free, c.total}), std::string("</d>7\n") + c.head);
  }
  EXPECT_EQ(recordHeadText(7, DriveSpace{5, 0}), "</d>7\n</bf>5\n");  // no size, no percent line
}

// With an empty drive map Q has no folder to ask about, so the query fails. The notice is an error
// and the caller sees -1 in both fields.
TEST(RecordHead, FreeSpaceFailureIsToldOnce) {
  RecordingNotices notices;
  store::setDriveMap({});
  DriveSpace space = readFreeSpace('Q');
  EXPECT_EQ(space.bytesFree, -1);
  EXPECT_EQ(space.totalBytes, -1);
  ASSERT_EQ(notices.messages.size(), 1u);
  EXPECT_EQ(notices.messages[0].text, "Problem reading free space");
  EXPECT_EQ(notices.messages[0].kind, NoticeKind::error);
}

TEST(RecordTotals, LinesAndTheirOrder) {
  EXPECT_EQ(totalsText(false, 0, 0, 3, 70000), "</nd>3\n</nf>70000\n");
  EXPECT_EQ(
      totalsText(true, 0, 2, 40000, 5),
      "<error> A processing error was recorded: all files may not be logged\n</ps>2\n</nd>40000\n</nf>5\n");
}

// The first argument is the file as found now and the second the stored record. The attribute
// letters come from the file as found, in the fixed columns A, H, R, S: 0x07 gives HRS with the
// first column blank. A changed size is written as a signed difference, 4108 - 4096 = +12, and
// </t> appears when the time stamp alone moved. The path loses its drive letter.
TEST(ChangeLines, FormsOfDescribeChange) {
  FileRecord stored{0x20, 100, 4096, "F.DAT"};
  FileRecord sameTime{0x01, 100, 1, "F.DAT"};
  // A new size under the same time stamp is a change; new attributes alone are not.
  EXPECT_EQ(describeChange(sameTime, stored, "C:\\").value(), "  R  \\F.DAT </b>-4095\n");
  FileRecord attributesOnly{0x01, 100, 4096, "F.DAT"};
  EXPECT_FALSE(describeChange(attributesOnly, stored, "C:\\").has_value());

  FileRecord grown{0x20, 200, 4108, "F.DAT"};
  EXPECT_EQ(describeChange(grown, stored, "C:\\").value(), "A    \\F.DAT </b>+12\n");
  FileRecord shrunk{0x20, 200, 0, "F.DAT"};
  EXPECT_EQ(describeChange(shrunk, stored, "C:\\DOS\\UTIL\\").value(), "A    \\DOS\\UTIL\\F.DAT </b>-4096\n");
  FileRecord redated{0x01, 200, 4096, "F.DAT"};
  EXPECT_EQ(describeChange(redated, stored, "C:\\").value(), "  R  \\F.DAT </t>\n");
  FileRecord system{0x07, 200, 4096, "F.DAT"};
  EXPECT_EQ(describeChange(system, stored, "C:\\").value(), " HRS \\F.DAT </t>\n");
  FileRecord huge{0x20, 200, 4096 + (5ULL << 32), "F.DAT"};
  EXPECT_EQ(describeChange(huge, stored, "C:\\").value(), "A    \\F.DAT </b>+21474836480\n");
}

// Records are added in any order, and seal sorts them and drops the second A.TXT, which leaves 4
// of 5. Capitals sort before small letters, so a.txt comes last.
TEST(FileCollection, SortedByteOrderWithoutDuplicates) {
  FileCollection files;
  for (const char* name : {"B.TXT", "A.TXT", "C.TXT", "a.txt", "A.TXT"}) files.add(FileRecord{0, 0, 0, name});
  files.seal();
  ASSERT_EQ(files.count(), 4u);
  EXPECT_EQ(files.at(0).name, "A.TXT");
  EXPECT_EQ(files.at(1).name, "B.TXT");
  EXPECT_EQ(files.at(2).name, "C.TXT");
  EXPECT_EQ(files.at(3).name, "a.txt");
  // Inserting a name that is already there is refused and leaves the old record as it was, which
  // the attribute 0 below shows.
  EXPECT_FALSE(files.insert(FileRecord{9, 9, 9, "B.TXT"}));
  EXPECT_EQ(files.at(1).attribute, 0);
  EXPECT_TRUE(files.insert(FileRecord{0, 0, 0, "BB"}));
  std::size_t index;
  EXPECT_TRUE(files.search("BB", index));
  // BB goes between B.TXT and C.TXT, because the dot (0x2E) sorts before B (0x42).
  EXPECT_EQ(index, 2u);
  files.atFree(index);
  EXPECT_FALSE(files.search("BB", index));
  files.freeAll();
  EXPECT_EQ(files.count(), 0u);
}

// Names that tie on their first eight bytes, are prefixes of each other, hold bytes above 0x7F, or come
// twice (the first one read stays): the order is that of a stable sort by the names' bytes.
TEST(FileCollection, SealGivesTheByteOrderOfAStableSortWhateverTheNames) {
  std::vector<std::string> names = {"README.TXT", "README.TX", "README", "READ", "", "README.TXT",
                                    "\xC3\xA9t\xC3\xA9.txt", "zzzzzzzzz1", "zzzzzzzzz0", "zzzzzzzz",
                                    "a\x01", "a", "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", "LONG.NAME.SHARING.A.PREFIX.1"};
  for (int i = 0; i < 200; ++i) names.push_back("LONG.NAME.SHARING.A.PREFIX." + std::to_string((i * 7919) % 113));
  FileCollection files;
  std::vector<FileRecord> expected;
  for (std::size_t i = 0; i < names.size(); ++i) {
    FileRecord r{static_cast<std::uint8_t>(i % 7), static_cast<std::uint32_t>(i), i, names[i]};
    files.add(r);
    expected.push_back(r);
  }
  files.seal();
  std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  expected.erase(std::unique(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.name == b.name; }),
                 expected.end());
  ASSERT_EQ(files.count(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(files.at(i).name, expected[i].name) << i;
    EXPECT_EQ(files.at(i).timestamp, expected[i].timestamp) << expected[i].name;
  }
}

}  // namespace
}  // namespace mura::testing

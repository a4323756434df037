// The texts the log browser derives: file names beside the log, the header lines, an item's path.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "browser/browser_names.h"
#include "browser/history_path.h"
#include "browser/record_header_text.h"

namespace {

// std::getline drops the newline and yields nothing after a final one, so a text with or without a
// last line end gives the same count. Blank lines in between are kept, which the five-line checks
// rely on.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(BrowserNames, ReplaceTheExtensionOfTheFileNameInItsCase) {
  EXPECT_EQ(mura::withExtension("/srv/dist/MURAC.LOG", "REC"), "/srv/dist/MURAC.REC");
  // The extension is always passed in capitals; a lower-case file name turns it into "rec".
  EXPECT_EQ(mura::withExtension("/srv/dist/murac.log", "REC"), "/srv/dist/murac.rec");
  EXPECT_EQ(mura::withExtension("/srv/dist/MURAC.REC", "PSK"), "/srv/dist/MURAC.PSK");
  // Only a dot after the last slash may count as an extension. Cutting at the last dot of the
  // whole path would give "/srv/v1.REC".
  EXPECT_EQ(mura::withExtension("/srv/v1.2/MURAC", "REC"), "/srv/v1.2/MURAC.REC");  // a dot in a folder
  EXPECT_EQ(mura::withExtension("MURAD.LOG", "REC"), "MURAD.REC");
}

TEST(RecordHeaderText, LaysOutTheFiveLines) {
  mura::RecordHeader h;
  h.dateText = "Tue Mar 05 14:07:09 1996";
  h.bytesFreeText = "1234567";
  h.percentUnusedText = "45.67";
  h.directoriesText = "12";
  h.filesText = "345";
  const auto lines = splitLines(mura::recordHeaderText(&h, 2, 3, 7, 74));
  ASSERT_EQ(lines.size(), 5u);
  // The full padding fits here: 30 characters of date, 23 blanks and 14 of record text make 67 of
  // the 74 allowed.
  EXPECT_EQ(lines[0], "DATE: Tue Mar 05 14:07:09 1996" + std::string(23, ' ') + "RECORD: 2 of 3");
  EXPECT_EQ(lines[1], std::string(71, '='));
  EXPECT_EQ(lines[2], "FILES: 345" + std::string(9, ' ') + "PATHS: 12" + std::string(10, ' ') +
                          "BYTES FREE: 1234567 (45.67%)");
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(lines[4], "CHANGES: 7");
}

// A drive of today has twelve-digit free bytes: the padding gives way so the line fits its width
// and nothing is pushed out of the header.
TEST(RecordHeaderText, ShrinksThePaddingRatherThanWrap) {
  mura::RecordHeader h;
  h.dateText = "Tue Mar 05 14:07:09 2024";
  h.bytesFreeText = "512110190592";
  h.percentUnusedText = "2.38e-05";
  h.directoriesText = "31234";
  h.filesText = "352101";
  // With full padding both lines would be too long: the first needs 30 + 23 + 22 = 75 characters,
  // the third 13 + 9 + 12 + 10 + 36 = 80, against a width of 74.
  const auto lines = splitLines(mura::recordHeaderText(&h, 12345, 65535, -1, 74));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_LE(lines[0].size(), 74u);
  EXPECT_NE(lines[0].find("RECORD: 12345 of 65535"), std::string::npos);
  EXPECT_LE(lines[2].size(), 74u);
  // The leading blank in the pattern matters: however far the padding shrinks, one blank must
  // still part the two fields.
  EXPECT_TRUE(lines[2].ends_with(" BYTES FREE: 512110190592 (2.38e-05%)")) << lines[2];
  // The gap after FILES keeps its nine blanks, so the six surplus characters come out of the gap
  // after PATHS, which falls from ten to four.
  EXPECT_TRUE(lines[2].starts_with("FILES: 352101" + std::string(9, ' ') + "PATHS: 31234 ")) << lines[2];
  EXPECT_EQ(lines[4], "CHANGES: -1");
}

TEST(RecordHeaderText, UnreadRecordHasEmptyTexts) {
  // A null header still gives all five lines. The gaps keep their fixed lengths and do not widen
  // to make up for the empty values.
  const auto lines = splitLines(mura::recordHeaderText(nullptr, 1, 1, -1, 74));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "DATE: " + std::string(23, ' ') + "RECORD: 1 of 1");
  EXPECT_EQ(lines[2],
            "FILES: " + std::string(9, ' ') + "PATHS: " + std::string(10, ' ') + "BYTES FREE:  (%)");
}

TEST(HistoryPath, CutsTheFileOutOfAnItem) {
  struct Case {
    const char* item;
    const char* path;
  };
  // In the items with a path, it starts after five characters of attributes and blanks. A path may
  // hold blanks itself, so its end is found from the change text behind it, as the "My Documents"
  // row shows.
  const Case cases[] = {
      {"A    \\DOS\\EDIT.COM   new", "\\DOS\\EDIT.COM"},
      {"A    \\DOS\\EDIT.COM   absent", "\\DOS\\EDIT.COM"},
      {"AH   \\X\\A.TXT   time changed", "\\X\\A.TXT"},
      {"A    \\X\\A.TXT  +1024 bytes", "\\X\\A.TXT"},
      {"A    \\X\\A.TXT  -4 bytes", "\\X\\A.TXT"},
      {"A    \\home\\ann\\My Documents\\a b.txt   new", "\\home\\ann\\My Documents\\a b.txt"},
      {"A    \\odd\\name", "\\odd\\name"},
      {"A    \\odd\\x y", "\\odd\\x"},  // not a change item: cut at the first blank
      {"", ""},
      {"ERROR", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(mura::historyPath(c.item), c.path) << c.item;
}

}  // namespace

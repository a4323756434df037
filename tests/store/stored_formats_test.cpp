/*
 * Holds the stored forms to their exact characters and bytes: change log columns, binary fields
 * and the names of a drive's files. The field tests write into a string stream, compare or measure
 * the bytes, then read them back, so writer and reader must agree on one layout. The tests share
 * nothing but the bytes() helper.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "store/change_log_format.h"
#include "store/drive_file_set.h"
#include "store/stored_fields.h"

namespace mura {
namespace {

// Two decimals with trailing zeros dropped, so 45.6 stays "45.6" and 99.999 rounds up to "100".
// 0.001 becomes "0", yet the smaller 0.0000238 keeps its digits in exponent form.
TEST(ChangeLogFormat, PercentText) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {{45.678, "45.68"},     {45.6, "45.6"},     {45.0, "45"},   {100, "100"},
               {0.05, "0.05"},        {0, "0"},           {37.5, "37.5"}, {0.0000238, "2.38e-05"},
               {0.001, "0"},          {99.999, "100"},    {12.0f, "12"},  {0.1f, "0.1"},
               {33.333332f, "33.33"}, {0.00002f, "2e-05"}};
  for (const auto& c : cases) EXPECT_EQ(changelog::percentText(c.value), c.text) << c.value;
}

// The columns are fixed and a clear bit leaves its blank: 0x27 is 0x20 (A), 0x02 (H), 0x01 (R) and
// 0x04 (S).
TEST(ChangeLogFormat, AttributeField) {
  EXPECT_EQ(changelog::attributeField(0x20), "A    ");
  EXPECT_EQ(changelog::attributeField(0x01), "  R  ");
  EXPECT_EQ(changelog::attributeField(0x07), " HRS ");
  EXPECT_EQ(changelog::attributeField(0x27), "AHRS ");
  EXPECT_EQ(changelog::attributeField(0x00), "     ");
}

std::string bytes(std::initializer_list<int> b) {
  std::string s;
  for (int c : b) s += static_cast<char>(c);
  return s;
}

TEST(StoredFields, LittleEndianFieldsAndStrings) {
  std::ostringstream out;
  store::putByte(out, 2);
  store::putWord(out, 0x1234);
  store::putLong(out, 0x89ABCDEF);
  store::putString(out, "MURA Path");
  store::putString(out, "");
  // The 9 is the length byte before "MURA Path"; an empty string is a lone zero byte.
  EXPECT_EQ(out.str(), bytes({2, 0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x89, 9}) + "MURA Path" + bytes({0}));

  std::istringstream in(out.str() + bytes({255}) + bytes({5, 'a'}));
  EXPECT_EQ(store::getByte(in), 2);
  EXPECT_EQ(store::getWord(in), 0x1234);
  EXPECT_EQ(store::getLong(in), 0x89ABCDEFu);
  EXPECT_EQ(store::getString(in), "MURA Path");
  EXPECT_EQ(store::getString(in), "");
  EXPECT_EQ(store::getString(in), std::nullopt);  // 255: no string
  EXPECT_EQ(store::getString(in), std::nullopt);  // short
  EXPECT_EQ(store::getByte(in), std::nullopt);
}

TEST(StoredFields, WideFormsKeepTheOldLayoutWhenTheValueFits) {
  // The all-ones value marks the wide form, so it cannot be stored short itself: 65534 takes 2
  // bytes, 65535 takes the marker and eight more, 10 in all.
  struct Case {
    std::uint64_t value;
    bool word;
    std::size_t size;
  } cases[] = {{0, true, 2},           {65534, true, 2},        {65535, true, 10},
               {1u << 20, true, 10},   {0xFFFFFFFEu, false, 4}, {0xFFFFFFFFu, false, 12},
               {1ull << 40, false, 12}};
  for (const auto& c : cases) {
    std::ostringstream out;
    c.word ? store::putWideWord(out, c.value) : store::putWideLong(out, c.value);
    ASSERT_EQ(out.str().size(), c.size) << c.value;
    std::istringstream in(out.str());
    EXPECT_EQ(c.word ? store::getWideWord(in) : store::getWideLong(in), c.value);
  }
  std::ostringstream sat;
  store::putWordSaturated(sat, 70000);
  store::putWordSaturated(sat, 12);
  EXPECT_EQ(sat.str(), bytes({0xFF, 0xFF, 12, 0}));
  // The marker announces eight bytes but two follow, which must give no value instead of a partial
  // one.
  std::istringstream cut(bytes({0xFF, 0xFF, 1, 2}));
  EXPECT_EQ(store::getWideWord(cut), std::nullopt);
}

TEST(DriveFileSet, LetterChangesOnlyTheFifthCharacter) {
  DriveFileSet set;
  EXPECT_EQ(set[DriveFileSet::drive], "C:");
  EXPECT_EQ(set[DriveFileSet::newPathList], "MURAC.$$P");
  set.setDriveLetter('e');
  EXPECT_EQ(set.driveLetter(), 'E');
  // In the order of the set's indexes, since the loop runs to count and not to the end of this
  // array. Names without a drive letter, such as "*.*", stay as they are.
  const char* expected[] = {"E:",        "MURAE.LOG", "MURAE.FIL", "MURAE.__S", "MURAE.$$P",
                            "MURAE.PTH", "MURAE.FSK", "MURAE.PSK", "MURAE.GRF", "MURAE.ARY",
                            "*.*",       "MURA Path", "MURA Log",  "MURA Drive", "MURAE.ALS"};
  for (int i = 0; i < DriveFileSet::count; ++i) EXPECT_EQ(set[i], expected[i]);
  // nameFor builds a name for another drive without switching the set, which still answers for E
  // below.
  EXPECT_EQ(set.nameFor(DriveFileSet::log, 'd'), "MURAD.LOG");
  EXPECT_EQ(set.nameFor(DriveFileSet::drive, 'D'), "D:");
  EXPECT_EQ(set[DriveFileSet::log], "MURAE.LOG");
  EXPECT_EQ(recordIndexNameFor('e'), "MURAE.LRC");
  EXPECT_EQ(wideRecordIndexNameFor('e'), "MURAE.LRW");
}

}  // namespace
}  // namespace mura

#include "store/clock.h"

#include <gtest/gtest.h>
#include <time.h>

#include <cstdlib>

namespace mura::store {
namespace {

class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
  }
};

// Year since 1980, month and day take 7, 4 and 5 bits of the upper half; hour, minute and half
// seconds take 5, 6 and 5 of the lower. 2001-02-03 04:05:06 gives 0x2A43 and 0x20A3, so
// 0x2A4320A3.
std::uint32_t packed(int y, int mo, int d, int h, int mi, int s) {
  std::uint32_t date = static_cast<std::uint32_t>(((y - 1980) << 9) | (mo << 5) | d);
  std::uint32_t time = static_cast<std::uint32_t>((h << 11) | (mi << 5) | (s / 2));
  return date << 16 | time;
}

TEST_F(ClockTest, PackedDatesAndClamping) {
  struct Case {
    std::int64_t seconds;
    std::uint32_t expected;
  } cases[] = {
      {315532800, packed(1980, 1, 1, 0, 0, 0)},
      {981173107, packed(2001, 2, 3, 4, 5, 6)},  // odd seconds halve down
      {0, packed(1980, 1, 1, 0, 0, 0)},
      {-86400 * 400, packed(1980, 1, 1, 0, 0, 0)},
      {4354819199, packed(2107, 12, 31, 23, 59, 58)},  // 2107-12-31 23:59:59
      {4354819200, packed(2107, 12, 31, 23, 59, 58)},  // 2108
      {99999999999, packed(2107, 12, 31, 23, 59, 58)},
  };
  for (const auto& c : cases) EXPECT_EQ(packTimestamp(c.seconds), c.expected) << c.seconds;
}

TEST_F(ClockTest, PackedTimesFollowDaylightSavingAndZoneChanges) {
  auto reference = [](std::int64_t s) {
    time_t t = static_cast<time_t>(s);
    struct tm l;
    localtime_r(&t, &l);
    return packed(l.tm_year + 1900, l.tm_mon + 1, l.tm_mday, l.tm_hour, l.tm_min, l.tm_sec);
  };
  for (const char* zone : {"CET-1CEST,M3.5.0,M10.5.0/3", "CET-1", "<+0545>-5:45", "EST5EDT,M3.2.0,M11.1.0"}) {
    setenv("TZ", zone, 1);
    tzset();
    // Across the spring and autumn changes of 2021, in uneven steps.
    for (std::int64_t s = 1616886000 - 7200; s < 1616886000 + 7200; s += 433)
      ASSERT_EQ(packTimestamp(s), reference(s)) << zone << " " << s;
    for (std::int64_t s = 1635641000; s < 1635652000; s += 97)
      ASSERT_EQ(packTimestamp(s), reference(s)) << zone << " " << s;
  }
  // Six decades of a zone's history, its rules changed several times over them (Nepal moved from +5:30
  // to +5:45 in 1986), and the cache of offsets filled and overwritten on the way.
  for (const char* zone : {"America/New_York", "Asia/Kathmandu", "Europe/Moscow", "Australia/Lord_Howe"}) {
    setenv("TZ", zone, 1);
    tzset();
    for (std::int64_t s = 315619200; s < 2208988800; s += 86400 * 3 + 1237)
      ASSERT_EQ(packTimestamp(s), reference(s)) << zone << " " << s;
  }
}

TEST_F(ClockTest, LocalTimeFollowsTheZone) {
  LocalTime t{2024, 2, 29, 13, 45, 10, 0};
  std::int64_t s = fromLocal(t);
  EXPECT_EQ(s, 1709214310);
  EXPECT_EQ(formatLocal(s, "%y/%m/%d %H:%M"), "24/02/29 13:45");
  // 2024-02-29 was a Thursday, which is 4 when Sunday is 0.
  EXPECT_EQ(toLocal(s).weekday, 4);
  setenv("TZ", "EST5", 1);
  tzset();
  EXPECT_EQ(fromLocal(t), 1709214310 + 5 * 3600);
  EXPECT_EQ(toLocal(1709214310).hour, 8);
}

// Two zones of the same names and standard offset whose daylight saving starts on different days: a
// time converted in the first is converted again in the second.
TEST_F(ClockTest, AZoneOfTheSameNamesAndOffsetButOtherRulesIsFollowed) {
  // The hour sits in the five bits from bit 11: 12:00 UTC is 7 at five hours behind and 8 at four.
  const std::int64_t march20 = 1111320000;  // 2005-03-20 12:00 UTC
  setenv("TZ", "EST5EDT,M4.1.0,M10.5.0", 1);
  tzset();
  EXPECT_EQ(packTimestamp(march20) >> 11 & 31, 7u);  // standard time
  setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
  tzset();
  EXPECT_EQ(packTimestamp(march20) >> 11 & 31, 8u);  // daylight saving since March 13
}

}  // namespace
}  // namespace mura::store

#pragma once
// Clock and calendar: the C library's local time (TZ), the same rule for writing and reading.
#include <cstdint>
#include <string>

namespace mura::store {

struct LocalTime {
  int year = 1970;  // full year
  int month = 1;    // 1 to 12
  int day = 1;      // 1 to 31
  int hour = 0, minute = 0, second = 0;
  int weekday = 4;  // 0 Sunday
};

// Calendar seconds now.
std::int64_t nowSeconds();
// Milliseconds of a clock that never goes back (for intervals, not dates).
std::int64_t steadyMilliseconds();
LocalTime toLocal(std::int64_t calendarSeconds);
std::int64_t fromLocal(const LocalTime& t);
// strftime of the local time, e.g. "%y/%m/%d %H:%M".
std::string formatLocal(std::int64_t calendarSeconds, const char* pattern);

// DOS packed date and time of a modification time, in local time: time in the low 16 bits (hours
// 15-11, minutes 10-5, seconds/2 4-0), date in the high 16 (year-1980 15-9, month 8-5, day 4-0).
// Years before 1980 give 1980-01-01 00:00:00, after 2107 give 2107-12-31 23:59:58.
std::uint32_t packTimestamp(std::int64_t calendarSeconds);
// The same for the stamps of one directory: zoneSetting is the TZ environment value (getenv("TZ")),
// looked at once by the caller for the whole directory rather than once per stamp.
std::uint32_t packTimestamp(std::int64_t calendarSeconds, const char* zoneSetting);

}  // namespace mura::store

#include "store/clock.h"

#include <time.h>

namespace mura::store {

namespace {

struct tm localOf(std::int64_t seconds) {
  time_t t = static_cast<time_t>(seconds);
  struct tm out {};
  if (localtime_r(&t, &out) == nullptr) out = {};
  return out;
}

}  // namespace

std::int64_t nowSeconds() {
  return static_cast<std::int64_t>(::time(nullptr));
}

LocalTime toLocal(std::int64_t calendarSeconds) {
  struct tm t = localOf(calendarSeconds);
  return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, t.tm_wday};
}

std::int64_t fromLocal(const LocalTime& lt) {
  struct tm t {};
  t.tm_year = lt.year - 1900;
  t.tm_mon = lt.month - 1;
  t.tm_mday = lt.day;
  t.tm_hour = lt.hour;
  t.tm_min = lt.minute;
  t.tm_sec = lt.second;
  t.tm_isdst = -1;
  return static_cast<std::int64_t>(::mktime(&t));
}

std::string formatLocal(std::int64_t calendarSeconds, const char* pattern) {
  struct tm t = localOf(calendarSeconds);
  char text[256];
  std::size_t n = ::strftime(text, sizeof text, pattern, &t);
  return std::string(text, n);
}

std::uint32_t packTimestamp(std::int64_t calendarSeconds) {
  struct tm t = localOf(calendarSeconds);
  int year = t.tm_year + 1900;
  if (year < 1980) return static_cast<std::uint32_t>((0 << 9) | (1 << 5) | 1) << 16;
  if (year > 2107) {
    std::uint32_t date = (127u << 9) | (12u << 5) | 31u;
    std::uint32_t time = (23u << 11) | (59u << 5) | 29u;
    return (date << 16) | time;
  }
  std::uint32_t date = (static_cast<std::uint32_t>(year - 1980) << 9) |
                       (static_cast<std::uint32_t>(t.tm_mon + 1) << 5) |
                       static_cast<std::uint32_t>(t.tm_mday);
  std::uint32_t time = (static_cast<std::uint32_t>(t.tm_hour) << 11) |
                       (static_cast<std::uint32_t>(t.tm_min) << 5) | static_cast<std::uint32_t>(t.tm_sec / 2);
  return (date << 16) | time;
}

}  // namespace mura::store

#include "store/clock.h"

#include <time.h>

#include <chrono>
#include <cstdlib>
#include <iterator>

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

std::int64_t steadyMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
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

namespace {

// The local time of a moment, from a per-thread cache of quarter hours: a walk meets many files of
// times close to each other, and the C library's conversion takes a process-wide lock that the reading
// threads would otherwise queue on. Zones change their offset only at quarter hours (since 1980), so a
// quarter hour has one offset throughout.
struct tm cachedLocal(std::int64_t seconds, const char* rules) {
  constexpr std::int64_t quarter = 900;
  struct Quarter {
    std::int64_t start = 0;
    bool filled = false;
    struct tm time {};
  };
  thread_local Quarter cache[256];
  thread_local long cachedZone = 0;
  thread_local const char* cachedNames[2] = {nullptr, nullptr};
  thread_local const char* cachedRules = nullptr;
  std::int64_t start =
      seconds >= 0 ? seconds / quarter * quarter : (seconds - quarter + 1) / quarter * quarter;
  // A new TZ (tests set one) gives a new setting, or new zone names or offset.
  if (cachedZone != ::timezone || cachedNames[0] != ::tzname[0] || cachedNames[1] != ::tzname[1] ||
      cachedRules != rules) {
    for (Quarter& q : cache) q.filled = false;
    cachedZone = ::timezone;
    cachedNames[0] = ::tzname[0];
    cachedNames[1] = ::tzname[1];
    cachedRules = rules;
  }
  Quarter& q = cache[static_cast<std::uint64_t>(start / quarter) % std::size(cache)];
  if (!q.filled || q.start != start) {
    q.time = localOf(start);
    q.start = start;
    q.filled = true;
  }
  struct tm t = q.time;
  int offset = static_cast<int>(seconds - start);
  t.tm_sec += offset % 60;
  t.tm_min += offset / 60;
  if (t.tm_sec >= 60) {
    t.tm_sec -= 60;
    ++t.tm_min;
  }
  if (t.tm_min >= 60) return localOf(seconds);  // a quarter hour that does not start on the minute
  return t;
}

}  // namespace

std::uint32_t packTimestamp(std::int64_t calendarSeconds) {
  return packTimestamp(calendarSeconds, std::getenv("TZ"));
}

std::uint32_t packTimestamp(std::int64_t calendarSeconds, const char* zoneSetting) {
  struct tm t = cachedLocal(calendarSeconds, zoneSetting);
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

#include "store/clock.h"

#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>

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

// The offset from UTC of a moment, from a cache of quarter hours shared by every thread: a walk meets
// many files of times close to each other, and the C library's conversion takes a process-wide lock
// that the reading threads would otherwise queue on. Zones change their offset only at quarter hours
// (since 1980), so a quarter hour has one offset throughout. An entry packs the zone's generation, the
// quarter and the offset; a new zone setting (tests set one) starts a generation and empties the cache.
constexpr std::int64_t quarter = 900;
constexpr int generationBits = 16, quarterBits = 30, offsetBits = 18;
constexpr std::size_t cacheSize = 8192;
std::atomic<std::uint64_t> offsetCache[cacheSize];

std::mutex zoneMutex;
const char* currentRules = nullptr;            // guarded by zoneMutex
std::atomic<std::uint32_t> zoneGeneration{1};  // never 0, so that an empty entry matches nothing

// The zone is known by its setting alone: the C library's zone names and offset change for a moment
// while it converts a time (and with the moment converted), so they tell nothing without its lock.
std::uint32_t generationOf(const char* rules) {
  thread_local const char* seen = nullptr;
  thread_local std::uint32_t seenGeneration = 0;
  if (rules == seen && seenGeneration == zoneGeneration.load(std::memory_order_acquire)) return seenGeneration;
  std::lock_guard lock(zoneMutex);
  if (rules != currentRules) {
    currentRules = rules;
    for (auto& entry : offsetCache) entry.store(0, std::memory_order_relaxed);
    std::uint32_t next = (zoneGeneration.load(std::memory_order_relaxed) + 1) & ((1u << generationBits) - 1);
    zoneGeneration.store(next == 0 ? 1 : next, std::memory_order_release);
  }
  seen = rules;
  seenGeneration = zoneGeneration.load(std::memory_order_relaxed);
  return seenGeneration;
}

long offsetOf(std::int64_t seconds) {
  return localOf(seconds).tm_gmtoff;
}

long cachedOffset(std::int64_t seconds, const char* rules) {
  const std::int64_t index = seconds >= 0 ? seconds / quarter : (seconds - quarter + 1) / quarter;
  constexpr std::int64_t quarterLimit = std::int64_t{1} << (quarterBits - 1);
  if (index < -quarterLimit || index >= quarterLimit) return offsetOf(seconds);
  const std::uint64_t generation = generationOf(rules);
  const std::uint64_t key = (generation << quarterBits | static_cast<std::uint64_t>(index + quarterLimit)) << offsetBits;
  std::atomic<std::uint64_t>& entry = offsetCache[static_cast<std::uint64_t>(index) % cacheSize];
  constexpr std::uint64_t offsetMask = (std::uint64_t{1} << offsetBits) - 1;
  constexpr long offsetBias = 1L << (offsetBits - 1);
  const std::uint64_t found = entry.load(std::memory_order_relaxed);
  if ((found & ~offsetMask) == key) return static_cast<long>(found & offsetMask) - offsetBias;
  const long offset = offsetOf(index * quarter);
  if (offset >= -offsetBias && offset < offsetBias)
    entry.store(key | static_cast<std::uint64_t>(offset + offsetBias), std::memory_order_relaxed);
  return offset;
}

// The calendar date of a count of days since 1970-01-01 (proleptic Gregorian).
void civilFromDays(std::int64_t days, int& year, int& month, int& day) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t m = (5 * dayOfYear + 2) / 153;
  day = static_cast<int>(dayOfYear - (153 * m + 2) / 5 + 1);
  month = static_cast<int>(m < 10 ? m + 3 : m - 9);
  year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

}  // namespace

std::uint32_t packTimestamp(std::int64_t calendarSeconds) {
  return packTimestamp(calendarSeconds, std::getenv("TZ"));
}

std::uint32_t packTimestamp(std::int64_t calendarSeconds, const char* zoneSetting) {
  const std::int64_t local = calendarSeconds + cachedOffset(calendarSeconds, zoneSetting);
  const std::int64_t days = local >= 0 ? local / 86400 : (local - 86399) / 86400;
  const std::int64_t second = local - days * 86400;
  // The files of a directory were mostly written on few days.
  thread_local std::int64_t lastDays = 0;
  thread_local int lastYear = 1970, lastMonth = 1, lastDay = 1;
  if (days != lastDays) {
    civilFromDays(days, lastYear, lastMonth, lastDay);
    lastDays = days;
  }
  const int year = lastYear, month = lastMonth, day = lastDay;
  if (year < 1980) return static_cast<std::uint32_t>((0 << 9) | (1 << 5) | 1) << 16;
  if (year > 2107) {
    std::uint32_t date = (127u << 9) | (12u << 5) | 31u;
    std::uint32_t time = (23u << 11) | (59u << 5) | 29u;
    return (date << 16) | time;
  }
  std::uint32_t date = (static_cast<std::uint32_t>(year - 1980) << 9) | (static_cast<std::uint32_t>(month) << 5) |
                       static_cast<std::uint32_t>(day);
  std::uint32_t time = (static_cast<std::uint32_t>(second / 3600) << 11) |
                       (static_cast<std::uint32_t>(second / 60 % 60) << 5) | static_cast<std::uint32_t>(second % 60 / 2);
  return (date << 16) | time;
}

}  // namespace mura::store

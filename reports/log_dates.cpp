/*
 * Formats calendar seconds as short, long and ISO dates, and reads a user's ISO date back into
 * seconds. Formatting goes through the store's local time. Parsing moves one position through the
 * text, checks the ranges of the fields, and then takes one of two ways: local time when no offset
 * follows, or plain calendar arithmetic when one does.
 */
#include "reports/log_dates.h"

#include <cstdio>

#include "store/clock.h"

namespace mura {

// Writes exactly shortDateSize characters and no terminating null, so the caller's buffer needs
// that room and the length must be carried along.
char* writeShortDate(char* at, std::int64_t time) {
  // "%y/%m/%d %H:%M" by hand: the summary formats one date per record.
  const store::LocalTime t = store::toLocal(time);
  auto two = [](char* p, int v) {
    // Keeps the last two digits: 1992 gives 92. Adding 100 handles negative values, whose
    // remainder is negative in C++: -1 gives 99.
    if (v < 0 || v > 99) v = ((v % 100) + 100) % 100;
    p[0] = static_cast<char>('0' + v / 10);
    p[1] = static_cast<char>('0' + v % 10);
  };
  two(at, t.year);
  at[2] = '/';
  two(at + 3, t.month);
  at[5] = '/';
  two(at + 6, t.day);
  at[8] = ' ';
  two(at + 9, t.hour);
  at[11] = ':';
  two(at + 12, t.minute);
  return at + shortDateSize;
}

std::string formatShortDate(std::int64_t time) {
  char text[shortDateSize];
  writeShortDate(text, time);
  return std::string(text, shortDateSize);
}

std::string formatLongDate(std::int64_t time) {
  // English names whatever the locale: the printout's form is fixed.
  static constexpr const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const store::LocalTime t = store::toLocal(time);
  // The range tests guard the array reads; a field out of range is shown as question marks.
  const char* day = t.weekday >= 0 && t.weekday < 7 ? days[t.weekday] : "???";
  const char* month = t.month >= 1 && t.month <= 12 ? months[t.month - 1] : "???";
  char text[64];
  std::snprintf(text, sizeof text, "%s %s %02d %02d:%02d:%02d %4d", day, month, t.day, t.hour, t.minute,
                t.second, t.year);
  return text;
}

std::string formatLongDate(std::optional<std::int64_t> time) {
  if (time) return formatLongDate(*time);
  return "(damaged date)";
}

std::string formatIsoDate(std::int64_t time) {
  std::string text = store::formatLocal(time, "%Y-%m-%dT%H:%M:%S%z");
  if (text.size() >= 5) text.insert(text.size() - 2, ":");  // +0100 -> +01:00
  return text;
}

namespace {

// Reads exactly n digits at text[at]; advances at.
bool digits(std::string_view text, std::size_t& at, std::size_t n, int& out) {
  // Signs, blanks and short fields are refused. On failure the position stays put, but out may
  // already have been overwritten.
  if (at + n > text.size()) return false;
  out = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const char c = text[at + i];
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  at += n;
  return true;
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
  // Counts years from March, so that a leap day falls at the end. For 1970-01-01 the year becomes
  // 1969: era 4, year of era 369, day of year 306, day of era 135080. Then 4 * 146097 + 135080 -
  // 719468 = 0.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The month must be 1 to 12, as it indexes the table; parseIsoDate tests it before calling. 2000
// is a leap year, 1900 is not.
int daysInMonth(std::int64_t y, int m) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m == 2 && leap ? 29 : days[m - 1];
}

}  // namespace

std::optional<std::int64_t> parseIsoDate(std::string_view text) {
  store::LocalTime t;
  std::size_t at = 0;
  // The order within each condition matters: the bound is tested before the separator is read, and
  // reading it steps past it.
  if (!digits(text, at, 4, t.year) || at >= text.size() || text[at++] != '-' ||
      !digits(text, at, 2, t.month) || at >= text.size() || text[at++] != '-' || !digits(text, at, 2, t.day))
    return std::nullopt;
  t.hour = t.minute = t.second = 0;
  if (at < text.size() && (text[at] == 'T' || text[at] == ' ')) {
    ++at;
    if (!digits(text, at, 2, t.hour) || at >= text.size() || text[at++] != ':' ||
        !digits(text, at, 2, t.minute))
      return std::nullopt;
    if (at < text.size() && text[at] == ':') {
      ++at;
      if (!digits(text, at, 2, t.second)) return std::nullopt;
    }
  }
  // A day the month does not have is refused, not moved into the next month.
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > daysInMonth(t.year, t.month) || t.hour > 23 ||
      t.minute > 59 || t.second > 60)
    return std::nullopt;
  // Without an offset the store's time-zone rule decides; the way below does not depend on the
  // local zone.
  if (at == text.size()) return store::fromLocal(t);
  int offset = 0;
  if (text[at] == 'Z' && at + 1 == text.size()) {
    offset = 0;
  } else if (text[at] == '+' || text[at] == '-') {
    const int sign = text[at++] == '-' ? -1 : 1;
    int hours = 0, minutes = 0;
    if (!digits(text, at, 2, hours)) return std::nullopt;
    if (at < text.size() && text[at] == ':') ++at;
    // Minutes are required, so "+01" alone is refused, and nothing may follow them.
    if (!digits(text, at, 2, minutes) || at != text.size() || hours > 23 || minutes > 59) return std::nullopt;
    offset = sign * (hours * 3600 + minutes * 60);
  } else {
    return std::nullopt;
  }
  // The offset is subtracted because local time east of Greenwich is ahead: 1970-01-01T01:00+01:00
  // gives 3600 - 3600 = 0.
  return daysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second - offset;
}

}  // namespace mura

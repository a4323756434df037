#include "reports/log_dates.h"

#include <cstdio>

#include "store/clock.h"

namespace mura {

char* writeShortDate(char* at, std::int64_t time) {
  // "%y/%m/%d %H:%M" by hand: the summary formats one date per record.
  const store::LocalTime t = store::toLocal(time);
  auto two = [](char* p, int v) {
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
  const char* day = t.weekday >= 0 && t.weekday < 7 ? days[t.weekday] : "???";
  const char* month = t.month >= 1 && t.month <= 12 ? months[t.month - 1] : "???";
  char text[64];
  std::snprintf(text, sizeof text, "%s %s %02d %02d:%02d:%02d %4d", day, month, t.day, t.hour, t.minute,
                t.second, t.year);
  return text;
}

}  // namespace mura

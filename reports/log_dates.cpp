#include "reports/log_dates.h"

#include <cstdio>

#include "store/clock.h"

namespace mura {

std::string formatShortDate(std::int64_t time) {
  // "%y/%m/%d %H:%M" by hand: the summary formats one date per record.
  const store::LocalTime t = store::toLocal(time);
  char text[32];
  auto two = [](char* p, int v) {
    v = ((v % 100) + 100) % 100;
    p[0] = static_cast<char>('0' + v / 10);
    p[1] = static_cast<char>('0' + v % 10);
  };
  two(text, t.year);
  text[2] = '/';
  two(text + 3, t.month);
  text[5] = '/';
  two(text + 6, t.day);
  text[8] = ' ';
  two(text + 9, t.hour);
  text[11] = ':';
  two(text + 12, t.minute);
  return std::string(text, 14);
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

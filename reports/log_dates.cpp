#include "reports/log_dates.h"

#include <cstdio>

#include "store/clock.h"

namespace mura {

std::string formatShortDate(std::int64_t time) {
  return store::formatLocal(time, "%y/%m/%d %H:%M");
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

#pragma once
// The time zone a drive's time stamps are packed in. A packed stamp is local time, so a drive analyzed
// under two zones (cron in the system's, a shell in the user's own TZ) would see every file re-dated at
// each switch. A drive keeps the zone of its first analysis and is always packed in it.
#include <optional>
#include <string>

namespace mura::store {

// The zone this process runs in, as a value TZ takes: TZ when it is set (an empty TZ is "UTC", a
// leading ":" and the zone folder's path are dropped: ":/usr/share/zoneinfo/Asia/Tokyo" is
// "Asia/Tokyo"), else the zone /etc/localtime links to ("Europe/Berlin"), else the name in
// /etc/timezone, and "UTC" when /etc/localtime is missing. "" when the zone has no name that another
// process could take (a copied /etc/localtime, a zone file outside the zone folder) or when the C
// library could not take the name (zoneKnown).
std::string currentZone();

// Whether the C library takes the zone as it is meant: a zone file of that name is in the zone folder
// ($TZDIR, else /usr/share/zoneinfo), it is a rule of its own ("JST-9", "EST5EDT,M3.2.0,M11.1.0"), or
// it is UTC. A name without its file would silently be UTC.
bool zoneKnown(const std::string& zone);

// For its life, the C library's local time is the zone's ("" leaves it as it is); then TZ is put back
// as it was. No other thread may read the time or TZ while one is made or ends.
class ZoneScope {
 public:
  explicit ZoneScope(const std::string& zone);
  ~ZoneScope();
  ZoneScope(const ZoneScope&) = delete;
  ZoneScope& operator=(const ZoneScope&) = delete;

 private:
  bool changed_ = false;
  std::optional<std::string> saved_;
};

}  // namespace mura::store

#include "store/time_zone.h"

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>

#include "store/files.h"

namespace mura::store {

namespace {

std::string zoneFolder() {
  const char* folder = std::getenv("TZDIR");
  return folder != nullptr && *folder != '\0' ? folder : "/usr/share/zoneinfo";
}

// A rule the C library reads without a file: a name of three letters or more (or one in angle
// brackets) and then the offset from UTC.
bool isZoneRule(const std::string& zone) {
  std::size_t at = 0;
  if (!zone.empty() && zone[0] == '<') {
    at = zone.find('>');
    if (at == std::string::npos || at < 4) return false;
    ++at;
  } else {
    while (at < zone.size() && std::isalpha(static_cast<unsigned char>(zone[at]))) ++at;
    if (at < 3) return false;
  }
  if (at < zone.size() && (zone[at] == '+' || zone[at] == '-')) ++at;
  return at < zone.size() && std::isdigit(static_cast<unsigned char>(zone[at]));
}

bool isZoneFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char magic[4] = {};
  return in.read(magic, sizeof magic) && std::string(magic, sizeof magic) == "TZif";
}

std::string linkTarget(const std::string& path) {
  char target[4096];
  const ssize_t n = ::readlink(path.c_str(), target, sizeof target);
  if (n <= 0 || static_cast<std::size_t>(n) >= sizeof target) return {};
  std::string out(target, static_cast<std::size_t>(n));
  if (out[0] != '/') out = path.substr(0, path.rfind('/') + 1) + out;
  return out;
}

// The name of a zone given as a file: the part after the zone folder, following the links the
// administrator made (/etc/localtime -> /usr/share/zoneinfo/Europe/Berlin); for a copied file, the name
// /etc/timezone gives when that zone's file holds the same bytes.
std::string zoneNameOfFile(std::string path) {
  for (int links = 0; links < 8; ++links) {
    if (const auto at = path.find("/zoneinfo/"); at != std::string::npos) return path.substr(at + 10);
    std::string next = linkTarget(path);
    if (next.empty()) break;
    path = std::move(next);
  }
  const auto named = readWholeFile("/etc/timezone");
  if (!named) return {};
  const std::string name = named->substr(0, named->find_first_of(" \t\r\n"));
  const auto copy = readWholeFile(path);
  if (name.empty() || !copy || readWholeFile(zoneFolder() + "/" + name) != copy) return {};
  return name;
}

void setZone(const std::optional<std::string>& zone) {
  if (zone)
    ::setenv("TZ", zone->c_str(), 1);
  else
    ::unsetenv("TZ");
  ::tzset();
}

}  // namespace

bool zoneKnown(const std::string& zone) {
  // Kept as one line of the root file, and never a way into another folder.
  if (zone.empty() || zone.find("..") != std::string::npos) return false;
  for (unsigned char c : zone)
    if (c < 0x20 || c == 0x7f) return false;
  if (zone == "UTC" || zone == "GMT" || zone == "Etc/UTC" || zone == "Etc/GMT") return true;
  if (zone[0] != '/' && isZoneFile(zoneFolder() + "/" + zone)) return true;
  return isZoneRule(zone);
}

std::string currentZone() {
  std::string zone;
  if (const char* tz = std::getenv("TZ"); tz != nullptr) {
    zone = tz;
    if (!zone.empty() && zone[0] == ':') zone.erase(0, 1);
    if (zone.empty()) return "UTC";
    if (zone[0] == '/') zone = zoneNameOfFile(zone);
  } else {
    struct stat st {};
    if (::lstat("/etc/localtime", &st) != 0) return "UTC";
    zone = zoneNameOfFile("/etc/localtime");
  }
  return zoneKnown(zone) ? zone : std::string();
}

ZoneScope::ZoneScope(const std::string& zone) {
  if (zone.empty()) return;
  if (const char* tz = std::getenv("TZ"); tz != nullptr) saved_ = tz;
  changed_ = true;
  setZone(zone);
}

ZoneScope::~ZoneScope() {
  if (changed_) setZone(saved_);
}

}  // namespace mura::store

#pragma once
// Change logs and path lists written by the tests themselves, byte for byte as the analysis writes
// them.
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "store/clock.h"
#include "store/stored_fields.h"
#include "support/temp_dir.h"

namespace mura::testing {

// Dates in the fixtures are read in UTC.
inline void useUtc() {
  setenv("TZ", "UTC", 1);
  tzset();
}

struct FixtureRecord {
  std::int64_t time = 0;
  std::string bytesFree = "1000";
  std::string percent = "37.5";  // empty: no "</u>" line
  std::vector<std::string> changes;
  std::string directories = "2";
  std::string files = "10";
};

inline std::string recordText(const FixtureRecord& r) {
  std::string s = "</d>" + std::to_string(r.time) + "\n</bf>" + r.bytesFree + "\n";
  if (!r.percent.empty()) s += "</u>" + r.percent + "\n";
  for (const auto& c : r.changes) s += c + "\n";
  s += "</nd>" + r.directories + "\n</nf>" + r.files + "\n";
  return s;
}

inline std::string logHead(std::uint16_t count) {
  std::string s;
  s.push_back(static_cast<char>(count & 0xFF));
  s.push_back(static_cast<char>(count >> 8));
  s.append("MURA Log", 8);
  s.push_back('\0');
  return s;
}

inline std::string logBytes(std::uint16_t count, const std::vector<FixtureRecord>& records) {
  std::string s = logHead(count);
  for (const auto& r : records) s += recordText(r);
  return s;
}

struct FixtureDirectory {
  std::string path;
  std::uint64_t files = 0;
  std::uint32_t bytes = 0;
  std::uint64_t position = 0;
};

inline std::string pathListBytes(std::uint64_t count, const std::vector<FixtureDirectory>& dirs) {
  std::ostringstream out;
  store::putString(out, "MURA Path");
  store::putWordSaturated(out, count);
  for (const auto& d : dirs) {
    store::putString(out, d.path);
    store::putWideWord(out, d.files);
    store::putLong(out, d.bytes);
    store::putWideLong(out, d.position);
  }
  return out.str();
}

inline std::int64_t localSeconds(int year, int month, int day, int hour, int minute, int second) {
  store::LocalTime t;
  t.year = year;
  t.month = month;
  t.day = day;
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  return store::fromLocal(t);
}

// A drive's log MURAC.LOG in the folder, with the empty path list the reader needs beside it; the
// log's path.
inline std::string writeLogFolder(const TempDir& dir, std::uint16_t count,
                                  const std::vector<FixtureRecord>& records) {
  dir.writeFile("MURAC.PTH", pathListBytes(0, {}));
  return dir.writeFile("MURAC.LOG", logBytes(count, records));
}

}  // namespace mura::testing

#pragma once
// Series files and change logs written by the graph tests themselves.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

namespace mura::testing {

inline void putLittle(std::string& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

using Series = std::vector<std::pair<std::int64_t, std::int64_t>>;

// The series file layout: a 32-bit count, then per record a 64-bit date and a 64-bit value.
inline std::string seriesBytes(const Series& s, std::uint32_t count) {
  std::string out;
  putLittle(out, count, 4);
  for (const auto& [date, value] : s) {
    putLittle(out, static_cast<std::uint64_t>(date), 8);
    putLittle(out, static_cast<std::uint64_t>(value), 8);
  }
  return out;
}

// A change log MURAC.LOG of records (date, bytes free, directories, files), with the path list beside it.
inline std::string writeLog(const TempDir& dir, const std::vector<std::array<std::int64_t, 4>>& records) {
  std::string log;
  putLittle(log, std::min<std::size_t>(records.size(), 65535), 2);  // the count word saturates
  log.append("MURA Log", 9);
  for (const auto& r : records)
    log += "</d>" + std::to_string(r[0]) + "\n</bf>" + std::to_string(r[1]) + "\n</u>12.5\n</nd>" +
           std::to_string(r[2]) + "\n</nf>" + std::to_string(r[3]) + "\n";
  std::string paths = "\x09MURA Path";
  putLittle(paths, 0, 2);
  dir.writeFile("MURAC.PTH", paths);
  return dir.writeFile("MURAC.LOG", log);
}

}  // namespace mura::testing

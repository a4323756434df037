/*
 * Builds small change logs in their stored byte layout, with the matching path list beside each,
 * so that browser tests can read known records.
 */
#include "log_fixture.h"

#include <algorithm>

#include "browser/browser_names.h"

namespace mura::testing {

std::string changeLine(std::string_view attributes, std::string_view path, std::string_view tagAndValue) {
  std::string field(attributes);
  // Pads or cuts to exactly five characters: "A" gains four blanks, and a longer field loses its
  // tail.
  field.resize(5, ' ');
  return field + std::string(path) + " " + std::string(tagAndValue);
}

std::string writeLog(const TempDir& dir, const std::string& name, const std::vector<FixtureRecord>& records) {
  std::string log;
  const std::size_t count = std::min<std::size_t>(records.size(), 65535);  // the count word saturates
  // Low byte first: 300 records give 0x2C, then 0x01. Records past 65535 are still written below,
  // though the count stays at 65535.
  log.push_back(static_cast<char>(count & 0xFF));
  log.push_back(static_cast<char>((count >> 8) & 0xFF));
  log.append("MURA Log");
  log.push_back('\0');
  for (const auto& r : records) {
    log += "</d>" + std::to_string(r.time) + "\n";
    log += "</bf>" + r.bytesFree + "\n";
    log += "</u>" + r.percentUnused + "\n";
    for (const auto& c : r.changes) log += c + "\n";
    log += "</nd>" + r.directories + "\n";
    log += "</nf>" + r.files + "\n";
  }
  const std::string path = dir.writeFile(name, log);
  // An empty path list: its signature and a count of 0.
  std::string pathList("\x09MURA Path", 10);
  pathList.append(2, '\0');
  dir.writeFile(mura::withExtension(name, "PTH"), pathList);
  return path;
}

}  // namespace mura::testing

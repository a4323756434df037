#pragma once
// Small change logs for the browser's tests, written byte for byte in the stored format, with the
// path list beside them that the reader checks.
#include <cstdint>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace mura::testing {

struct FixtureRecord {
  std::int64_t time = 820000000;
  std::string bytesFree = "1234567";
  std::string percentUnused = "45.67";
  std::string directories = "12";
  std::string files = "345";
  // Stored change lines, e.g. "A    \\DOS\\EDIT.COM </n>".
  std::vector<std::string> changes;
};

// A stored change line: attribute field, path and name, a blank and the tag with its value.
std::string changeLine(std::string_view attributes, std::string_view path, std::string_view tagAndValue);

// Writes name (e.g. "MURAC.LOG") and its path list into dir; returns the log's full path.
std::string writeLog(const TempDir& dir, const std::string& name, const std::vector<FixtureRecord>& records);

}  // namespace mura::testing

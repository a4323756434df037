#pragma once
// One record's totals as the log browser shows them; each text is absent until its line is found.
#include <optional>
#include <string>

namespace mura {

struct RecordHeader {
  std::optional<std::string> dateText;           // formatLongDate of the record's time
  std::optional<std::string> bytesFreeText;      // the text after "</bf>", as stored
  std::optional<std::string> percentUnusedText;  // after "</u>"
  std::optional<std::string> directoriesText;    // after "</nd>"
  std::optional<std::string> filesText;          // after "</nf>"
};

}  // namespace mura

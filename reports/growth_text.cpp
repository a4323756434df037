#include "reports/growth_text.h"

#include <cstdio>

#include "reports/column_text.h"
#include "reports/log_dates.h"

namespace mura {

namespace {

std::string signedNumber(std::int64_t v) {
  return v > 0 ? "+" + std::to_string(v) : std::to_string(v);
}

void writeRanking(const char* title, const std::vector<GrowthRow>& rows, std::ostream& out,
                  std::string_view lineEnd) {
  out << lineEnd << title << lineEnd;
  if (rows.empty()) {
    out << "(none)" << lineEnd;
    return;
  }
  out << "        BYTES       SIZE      FILES  PATH" << lineEnd;
  std::string line;
  for (const GrowthRow& r : rows) {
    line.clear();
    columns::rightNumber(line, signedNumber(r.bytes), 13);
    columns::rightNumber(line, humanBytes(r.bytes), 11);
    columns::rightNumber(line, signedNumber(r.files), 11);
    line.append("  ").append(r.path).append(lineEnd);
    out << line;
  }
}

std::string recordText(unsigned number, std::int64_t time) {
  return "record " + std::to_string(number) + " (" + formatShortDate(time) + ")";
}

}  // namespace

std::string humanBytes(std::int64_t bytes) {
  static constexpr const char* units[] = {"B", "KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
  const char* sign = bytes > 0 ? "+" : bytes < 0 ? "-" : "";
  // The magnitude as unsigned, so that the most negative value has one too.
  const std::uint64_t magnitude =
      bytes < 0 ? static_cast<std::uint64_t>(-(bytes + 1)) + 1 : static_cast<std::uint64_t>(bytes);
  if (magnitude < 1024) return sign + std::to_string(magnitude) + " B";
  double value = static_cast<double>(magnitude);
  std::size_t unit = 0;
  // 1023.95 and more would print as 1024.0: that is the next unit's 1.0.
  while (value >= 1023.95 && unit + 1 < std::size(units)) {
    value /= 1024;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%s%.1f %s", sign, value, units[unit]);
  return text;
}

void writeGrowthText(const Growth& g, const GrowthOptions& options, std::string_view logName,
                     std::ostream& out, std::string_view lineEnd) {
  const char* key = options.by == GrowthKey::bytes ? "bytes" : "files";
  out << "Growth of " << logName << " by " << key << (options.subtree ? ", with subdirectories" : "")
      << lineEnd;
  if (g.last == 0) {
    out << "The log holds no analysis." << lineEnd;
    return;
  }
  out << "Since " << recordText(g.baseline, g.baselineTime) << " to " << recordText(g.last, g.lastTime)
      << ": " << g.analyses << (g.analyses == 1 ? " analysis" : " analyses") << lineEnd;
  out << "Drive change: " << signedNumber(g.files) << " files, " << signedNumber(g.bytes) << " bytes ("
      << humanBytes(g.bytes) << ")" << lineEnd;
  if (g.unknown > 0)
    out << "Not known for " << g.unknown << " of the analyses (made before growth was recorded, or first "
        << "analyses" << (g.damaged ? ", or after damage in the growth file" : "") << ")" << lineEnd;
  writeRanking("Largest growth", g.grown, out, lineEnd);
  writeRanking("Largest shrinkage", g.shrunk, out, lineEnd);
}

}  // namespace mura

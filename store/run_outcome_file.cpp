/*
 * Saves a run's outcome as lines of a key, a blank and a value, and reads it back. The reader
 * takes the keys in any order and skips unknown ones, but insists on the signature, a known
 * outcome and both numbers.
 */
#include "store/run_outcome_file.h"

#include <sstream>

#include "store/files.h"
#include "store/temporary_file.h"

namespace mura::store {

namespace {

constexpr char signature[] = "MURA Run";

// A line break inside a message would otherwise start a new line, which the reader could take for
// another key.
std::string oneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

// Eighteen digits stay below the 64-bit limit of about 9.2e18, so stoll cannot overflow; signs and
// blanks are refused.
std::optional<std::int64_t> number(const std::string& text) {
  if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  return std::stoll(text);
}

}  // namespace

bool writeRunOutcome(const std::string& file, const RunOutcome& outcome) {
  std::ostringstream text;
  text << signature << "\noutcome " << oneLine(outcome.outcome) << "\nreason " << oneLine(outcome.reason)
       << "\nstarted " << outcome.started << "\nmilliseconds " << outcome.milliseconds << "\nmessage "
       << oneLine(outcome.message) << '\n';
  return replaceFileContents(file, text.str());
}

std::optional<RunOutcome> readRunOutcome(const std::string& file) {
  const auto bytes = readWholeFile(file);
  if (!bytes) return std::nullopt;
  std::istringstream in(*bytes);
  std::string line;
  if (!std::getline(in, line) || line != signature) return std::nullopt;
  RunOutcome o;
  bool started = false, milliseconds = false;
  while (std::getline(in, line)) {
    // Split at the first blank only, so a message keeps its own blanks.
    const auto blank = line.find(' ');
    const std::string key = line.substr(0, blank);
    const std::string value = blank == std::string::npos ? std::string() : line.substr(blank + 1);
    if (key == "outcome") {
      o.outcome = value;
    } else if (key == "reason") {
      o.reason = value;
    } else if (key == "started" || key == "milliseconds") {
      const auto n = number(value);
      if (!n) return std::nullopt;
      (key == "started" ? o.started : o.milliseconds) = *n;
      (key == "started" ? started : milliseconds) = true;
    } else if (key == "message") {
      o.message = value;
    }
  }
  // A file without an outcome line fails here too, as the field is still empty.
  if (o.outcome != "analyzed" && o.outcome != "skipped" && o.outcome != "failed") return std::nullopt;
  if (!started || !milliseconds) return std::nullopt;
  return o;
}

}  // namespace mura::store

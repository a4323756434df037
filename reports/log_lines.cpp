/*
 * Turns single lines of a change log into kinds, numbers and text, keeping no state between calls.
 * Tag lookups go through one table search that splits a line into the text before and after the
 * tag; change lines are then either rejoined for display or taken apart into attributes, path and
 * value. The views handed back point into the caller's line, so they last only as long as its text
 * does.
 */
#include "reports/log_lines.h"

#include <charconv>
#include <limits>

#include "store/change_log_format.h"

namespace mura::loglines {

namespace {

template <std::size_t N>
TagMatch findTag(std::string_view line, const std::array<changelog::TagLabel, N>& table) {
  // Table order decides, not position in the line: an earlier entry wins even when a later entry's
  // tag stands further left.
  for (std::size_t i = 0; i < N; ++i) {
    const auto at = line.find(table[i].tag);
    if (at != std::string_view::npos)
      return {static_cast<int>(i), line.substr(0, at), line.substr(at + table[i].tag.size())};
  }
  return {};
}

// Tests the characters directly, so the result depends neither on the locale nor on the sign of
// char.
bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view skipBlanks(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  return text.substr(i);
}

}  // namespace

LineKind classify(std::string_view line) {
  // The date test must come first, since a line with the date tag may also have a backslash where
  // a change line has one.
  if (line.find(changelog::dateTag) != std::string_view::npos) return LineKind::date;
  if ((line.size() > 2 && line[1] == ':' && line[2] == '\\') || (line.size() > 5 && line[5] == '\\'))
    return LineKind::change;
  if (!line.empty() && line[0] == '<') return LineKind::tag;
  return LineKind::other;
}

TagMatch findTotalsTag(std::string_view line) {
  return findTag(line, changelog::totalsTags);
}

TagMatch findChangeTag(std::string_view line) {
  return findTag(line, changelog::changeTags);
}

std::int64_t parseInteger(std::string_view text) {
  text = skipBlanks(text);
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  constexpr auto limit = std::numeric_limits<std::int64_t>::max();
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    const int digit = c - '0';
    // Tests before multiplying, so value never overflows. With value 922337203685477580, a next
    // digit 7 still fits and gives the maximum, while 8 saturates.
    if (value > (limit - digit) / 10) return negative ? std::numeric_limits<std::int64_t>::min() : limit;
    value = value * 10 + digit;
  }
  return negative ? -value : value;
}

// Checking the first character after the sign turns away a second sign and words such as "inf" or
// "nan", which from_chars would accept: "+-5" gives 0.
float parsePercent(std::string_view text) {
  text = skipBlanks(text);
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  // from_chars is free of the locale's decimal point and takes no sign of its own.
  if (text.empty() || !((text[0] >= '0' && text[0] <= '9') || text[0] == '.')) return 0;
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec == std::errc::result_out_of_range)
    value = std::numeric_limits<float>::infinity();
  else if (result.ec != std::errc())
    return 0;
  return static_cast<float>(negative ? -value : value);
}

std::int64_t dateValue(std::string_view line) {
  const auto at = line.find(changelog::dateTag);
  if (at == std::string_view::npos) return 0;
  return parseInteger(line.substr(at + std::char_traits<char>::length(changelog::dateTag)));
}

std::string formatChangeLine(std::string_view line, bool cutAtCr) {
  const TagMatch match = findChangeTag(line);
  if (match.tag < 0) return {};
  std::string text;
  const auto label = changelog::changeTags[match.tag].label;
  text.reserve(line.size() + label.size() + 2);
  text.append(match.before).append(" ").append(match.value).append(" ").append(label);
  if (cutAtCr) {
    // The cut comes after joining, so a CR within the value also drops the label behind it.
    const auto cr = text.find('\r');
    if (cr != std::string::npos) text.resize(cr);
  }
  return text;
}

ChangeLine parseChangeLine(std::string_view line) {
  const TagMatch match = findChangeTag(line);
  if (match.tag < 0) return {};
  ChangeLine change;
  change.tag = match.tag;
  change.value = match.value;
  std::string_view before = match.before;
  if (before.size() > 2 && before[1] == ':' && before[2] == '\\') {
    before.remove_prefix(2);
  } else if (before.size() > 5) {
    // For example, "-a---\src\new.c " splits into "-a---" and, once the blank is dropped,
    // "\src\new.c".
    change.attributes = before.substr(0, 5);
    before.remove_prefix(5);
  } else {
    return {};
  }
  if (!before.empty() && before.back() == ' ') before.remove_suffix(1);  // the blank before the tag
  change.path = before;
  return change;
}

bool changeLineOf(std::string_view line, std::string_view path) {
  // Cheap refusal first: the history scan calls this for every line of the log.
  if (line.find(path) == std::string_view::npos) return false;
  const ChangeLine change = parseChangeLine(line);
  // The search above also accepts partial matches, such as "\new.c" within "\src\new.c"; this
  // comparison rejects them.
  return change.tag >= 0 && change.path == path;
}

}  // namespace mura::loglines

/*
 * Sorts the lines of a change log into kinds and takes change lines apart by the tag they contain.
 * Both the formatter and the parser start from findChangeTag, which splits a line into the text
 * before and after the tag. The parts are views into the caller's line, so that line must outlive
 * them.
 */
#include "reports/log_lines.h"

#include "store/change_log_format.h"
#include "store/log_numbers.h"

namespace mura::loglines {

namespace {

// The table's order decides, not the position in the line: an earlier entry wins even if a later
// one stands further left.
template <std::size_t N>
TagMatch findTag(std::string_view line, const std::array<changelog::TagLabel, N>& table) {
  for (std::size_t i = 0; i < N; ++i) {
    const auto at = line.find(table[i].tag);
    if (at != std::string_view::npos)
      return {static_cast<int>(i), line.substr(0, at), line.substr(at + table[i].tag.size())};
  }
  return {};
}

}  // namespace

LineKind classify(std::string_view line) {
  // The date test must come first, since it looks anywhere in the line and outranks the other
  // forms.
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

std::optional<std::int64_t> dateValue(std::string_view line) {
  const auto at = line.find(changelog::dateTag);
  if (at == std::string_view::npos) return std::nullopt;
  return lognumbers::integer(line.substr(at + std::char_traits<char>::length(changelog::dateTag)));
}

std::string formatChangeLine(std::string_view line, bool cutAtCr) {
  const TagMatch match = findChangeTag(line);
  if (match.tag < 0) return {};
  std::string text;
  const auto label = changelog::changeTags[match.tag].label;
  text.reserve(line.size() + label.size() + 2);
  text.append(match.before).append(" ").append(match.value).append(" ").append(label);
  if (cutAtCr) {
    const auto cr = text.find('\r');
    // The label is appended after the value, so a CR at the end of the line cuts the label off
    // too.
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
    // Drops only "X:", so both forms leave a path that starts after the prefix and can be compared
    // alike.
    before.remove_prefix(2);
  } else if (before.size() > 5) {
    change.attributes = before.substr(0, 5);
    before.remove_prefix(5);
  } else {
    // Too short to hold a path: the result has tag -1, although a tag was found.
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
  // The search above also passes "\a\bc" for "\a\b", hence the whole comparison. The tag test
  // keeps a failed parse, whose path is empty, from matching an empty path.
  return change.tag >= 0 && change.path == path;
}

}  // namespace mura::loglines

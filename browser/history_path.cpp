#include "browser/history_path.h"

#include <array>
#include <cctype>

#include "store/change_log_format.h"

namespace mura {

namespace {

bool endsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// The item's text with the change removed: " " value " " word after the path's own ending blank.
// Returns false when the item does not end in a change the log can hold.
bool stripChange(std::string_view& text) {
  for (const auto& change : changelog::changeTags) {
    const std::string word = " " + std::string(change.label);
    if (!endsWith(text, word)) continue;
    std::string_view rest = text.substr(0, text.size() - word.size());
    if (change.tag == changelog::changeTags[changelog::tagBytes].tag) {
      // The signed size difference.
      std::size_t digits = 0;
      while (digits < rest.size() && std::isdigit(static_cast<unsigned char>(rest[rest.size() - 1 - digits])))
        ++digits;
      if (digits == 0) return false;
      rest.remove_suffix(digits);
      if (!rest.empty() && (rest.back() == '+' || rest.back() == '-')) rest.remove_suffix(1);
    }
    if (!endsWith(rest, "  ")) return false;
    rest.remove_suffix(2);
    text = rest;
    return true;
  }
  return false;
}

}  // namespace

std::string historyPath(std::string_view itemText) {
  const std::size_t start = itemText.find('\\');
  if (start == std::string_view::npos) return {};
  std::string_view path = itemText.substr(start);
  if (!stripChange(path)) path = path.substr(0, path.find(' '));
  return std::string(path);
}

}  // namespace mura

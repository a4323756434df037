/*
 * Splits the help source into pages and finds the first one that could not be stored or shown
 * whole. Blank lines stay in the list as empty pages, so a page's index plus one is its source
 * line.
 */
#include "viewer/help_pages.h"

#include "tv/controls/static_text.h"
#include "viewer/help_scramble.h"

namespace mura::help {

std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    // Without a final line feed, end is the text size, so this passes the size and ends the loop.
    start = end + 1;
  }
  return lines;
}

std::optional<PageFault> findPageFault(const std::vector<std::string>& pages) {
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const std::string& page = pages[i];
    const std::string name = "page " + std::to_string(i + 1);
    if (page.empty()) return PageFault{i + 1, name + " is empty"};
    if (page.size() > maxPageBytes)
      return PageFault{i + 1, name + " is longer than " + std::to_string(maxPageBytes) + " bytes"};
    // The casts keep UTF-8 bytes from 0x80 up from comparing as negative where char is signed.
    for (const char c : page)
      if (!storable(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) < 0x20)
        return PageFault{i + 1, name + " holds a control character"};
    // Five rows of 40 columns hold 200 cells, so a 230-byte ASCII page passes the length test but
    // fails here.
    const std::size_t rows = wrapStaticText(page, pageColumns).size();
    if (rows > static_cast<std::size_t>(pageRows))
      return PageFault{i + 1, name + " takes " + std::to_string(rows) + " rows of " +
                                  std::to_string(pageColumns) + " columns; the help window shows " +
                                  std::to_string(pageRows)};
  }
  return std::nullopt;
}

}  // namespace mura::help

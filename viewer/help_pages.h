#pragma once
// The plain source of the help file: one page a line. A page must come back from the help file as
// written and fit the help window's page area once word-wrapped, or the user would lose its end.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mura::help {

// The lines of a text without their line ends (LF or CR LF); a final line end ends the last line.
std::vector<std::string> splitLines(std::string_view text);

struct PageFault {
  std::size_t page;  // from 1, which is also the line of the source
  std::string what;  // names the page
};
// The first page that is empty, over 255 bytes, holds a byte the help file cannot store or a control
// character, or takes more rows of the page area than it has; none when every page can be shown.
std::optional<PageFault> findPageFault(const std::vector<std::string>& pages);

}  // namespace mura::help

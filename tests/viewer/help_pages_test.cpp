/*
 * Checks that findPageFault names the first unshowable help page by its number, counted from 1,
 * and the reason, and that the real help text passes.
 */
#include "viewer/help_pages.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace mura::help {
namespace {

TEST(HelpPages, APageThatCannotBeShownAsWrittenIsNamed) {
  // Two 39-letter words cannot share a 40-column row, so five words fill five rows with 199 bytes.
  // Adding " f" needs 41 columns in the fifth row and spills into a sixth. The page of 256 letters
  // would also take too many rows, but its length is what gets reported.
  const std::string fits5 = std::string(39, 'a') + " " + std::string(39, 'b') + " " + std::string(39, 'c') +
                            " " + std::string(39, 'd') + " " + std::string(39, 'e');
  struct Case {
    std::vector<std::string> pages;
    std::optional<std::size_t> page;
    std::string what;
  } cases[] = {
      {{"One short page.", fits5}, std::nullopt, ""},
      // A sixth row: the last word no longer fits the fifth.
      {{"ok", fits5 + " f"}, 2, "page 2 takes 6 rows of 40 columns; the help window shows 5"},
      {{"ok", "ok", ""}, 3, "page 3 is empty"},
      {{std::string(256, 'x')}, 1, "page 1 is longer than 255 bytes"},
      {{"a\tb"}, 1, "page 1 holds a control character"},
  };
  for (const Case& c : cases) {
    const auto fault = findPageFault(c.pages);
    ASSERT_EQ(fault.has_value(), c.page.has_value()) << c.what;
    if (!fault) continue;
    EXPECT_EQ(fault->page, *c.page);
    EXPECT_EQ(fault->what, c.what);
  }
}

TEST(HelpPages, TheShippedHelpTextFitsItsWindow) {
  std::ifstream in(MURA_SOURCE_DIR "/doc/help.txt", std::ios::binary);
  ASSERT_TRUE(in);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::vector<std::string> pages = splitLines(text);
  EXPECT_EQ(pages.size(), 7u);
  const auto fault = findPageFault(pages);
  // The message is evaluated just when the check fails, so fault is dereferenced only if it holds
  // a value.
  EXPECT_FALSE(fault) << fault->what;
}

}  // namespace
}  // namespace mura::help

// Paths below aliases as the reports show them, and back to the stored path the log holds.
#include "reports/log_aliases.h"

#include <gtest/gtest.h>

namespace mura::testing {
namespace {

TEST(LogAliases, PathsBelowAnAliasShowTheirDirectoryAndGoBack) {
  store::PathAliases table;
  const std::string outer = table.aliasFor("D:\\", "D:\\a\\", "a/long").substr(2);
  const std::string inner = table.aliasFor("D:\\", "D:" + outer + "x\\", "a/long/x/deep er").substr(2);
  const struct {
    std::string stored, shown;
  } cases[] = {
      {outer + "f", "\\a\\long\\f"},
      {outer + "x\\f", "\\a\\long\\x\\f"},
      {inner + "f", "\\a\\long\\x\\deep er\\f"},  // the deepest alias holds it
      {outer, "\\a\\long\\"},
      {"\\a\\f", "\\a\\f"},
      {"\\~0123456789ABCDEF\\f", "\\~0123456789ABCDEF\\f"},  // no alias of the table
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(expandedPath(table, c.stored), c.shown);
    EXPECT_EQ(collapsedPath(table, c.shown), c.stored);
  }
  // A change item: the attribute field, then the path.
  EXPECT_EQ(expandedItem(table, "A    " + outer + "f     new"), "A    \\a\\long\\f     new");
  EXPECT_EQ(expandedItem(table, "A    \\~"), "A    \\~");
  EXPECT_EQ(expandedItem(table, ""), "");
  EXPECT_EQ(driveOfLogName("/data/murad.log"), 'D');
  EXPECT_EQ(driveOfLogName("backup.LOG"), 0);
}

}  // namespace
}  // namespace mura::testing

#include <gtest/gtest.h>

#include "core_fixture.h"

using namespace coretest;

TEST(CoreMenu, BarAndStatusLineOnTheDesktop) {
  Fixture f;
  std::string bar, status;
  f.screen.pushCallback([&] {
    bar = f.screen.rowText(0);
    status = f.screen.rowText(24);
  });
  f.app->run();
  EXPECT_EQ(bar.substr(0, 20), "  Start  Log  Exit  ");
  EXPECT_EQ(status.substr(0, 12), " F10 Menu   ");
  EXPECT_EQ(f.screen.cell(0, 0).attr, 0x70);
  EXPECT_EQ(f.screen.cell(2, 0).attr, 0x74);  // hot letter
  EXPECT_EQ(f.screen.cell(1, 24).attr, 0x74);
  EXPECT_EQ(f.screen.cell(5, 24).attr, 0x70);
  EXPECT_EQ(f.screen.cell(0, 1).ch, U'░');
  EXPECT_EQ(f.screen.cell(0, 1).attr, 0x71);
}

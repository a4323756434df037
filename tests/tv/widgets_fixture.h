#pragma once
// An application on the headless back end for the widget tests, destroyed the library's way.
#include <gtest/gtest.h>

#include <string>

#include "tv/tv.h"

class WidgetScreen : public ::testing::Test {
 protected:
  WidgetScreen() : screen(installHeadlessBackend(80, 25)) { app = new TApplication(); }
  ~WidgetScreen() override { TObject::destroy(app); }

  // Text of a screen row from column x, len cells.
  std::string at(int x, int y, int len) const { return screen.text(x, y, len); }

  THeadlessBackend& screen;
  TApplication* app = nullptr;
};

#pragma once
// The real application object on the headless screen: keys in, cells out. Each test gets a fresh
// application in a fresh current folder, with the program's own notices installed.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/app_notices.h"
#include "app/drive_log_app.h"
#include "support/temp_dir.h"
#include "tv/platform/backend.h"
#include "tv/platform/headless_backend.h"

namespace mura::testing {

class AppScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    auto backend = makeScreen();
    screen = backend.get();
    TBackend::install(std::move(backend));
    installAppNotices();
    app = new TDriveLogApp(drives);
  }
  void TearDown() override {
    if (app != nullptr) TObject::destroy(app);
    app = nullptr;
    setNotices(nullptr);
  }

  // The screen the application runs on; a test may record more of it.
  virtual std::unique_ptr<THeadlessBackend> makeScreen() {
    return std::make_unique<THeadlessBackend>(80, 25);
  }

  // Runs the event loop until the script is used up (the headless screen then quits).
  void run() { app->run(); }
  void later(std::function<void()> f) { screen->pushCallback(std::move(f)); }
  std::string row(int y) const { return screen->rowText(y); }
  // True when the text appears anywhere on the screen.
  bool shows(const std::string& text) const { return screen->rowOf(text) >= 0; }
  // The first row that shows the text, or -1.
  int rowOf(const std::string& text) const { return screen->rowOf(text); }
  // Puts a command into the event queue as a menu item would.
  void command(ushort cmd) {
    TEvent e{};
    e.what = evCommand;
    e.message.command = cmd;
    e.message.infoPtr = nullptr;
    app->putEvent(e);
  }

  std::string drives;
  TempDir folder;
  CurrentDirectoryScope inFolder{folder.path()};
  THeadlessBackend* screen = nullptr;
  TDriveLogApp* app = nullptr;
};

}  // namespace mura::testing

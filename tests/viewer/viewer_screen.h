#pragma once
// A plain application on the headless screen for the viewer's tests, in a fresh current folder, with
// the notices recorded.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "support/recording_notices.h"
#include "support/temp_dir.h"
#include "tv/tv.h"

namespace mura::testing {

class ViewerScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    auto backend = std::make_unique<THeadlessBackend>(80, 25);
    screen = backend.get();
    TBackend::install(std::move(backend));
    app = new TApplication();
  }
  void TearDown() override {
    TObject::destroy(app);
    app = nullptr;
  }

  void later(std::function<void()> f) { screen->pushCallback(std::move(f)); }
  std::string row(int y) const { return screen->rowText(y); }
  std::string text(int x, int y, int len) const { return screen->text(x, y, len); }
  TCell cell(int x, int y) const { return screen->cell(x, y); }
  // The modal view now running (the dialog of the viewer or the help window).
  static TGroup* topGroup() { return dynamic_cast<TGroup*>(TView::TheTopView); }
  template <class T>
  static T* find(TGroup* g) {
    T* found = nullptr;
    g->forEach([&](TView* v) {
      if (found == nullptr) found = dynamic_cast<T*>(v);
    });
    return found;
  }

  TempDir folder;
  CurrentDirectoryScope inFolder{folder.path()};
  RecordingNotices notices;
  THeadlessBackend* screen = nullptr;
  TApplication* app = nullptr;
};

}  // namespace mura::testing

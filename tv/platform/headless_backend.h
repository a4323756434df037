#pragma once
// A back end for tests: the screen is a grid of cells, input is a script of events. When the script
// is used up it answers Esc and cmQuit in turn, so every modal loop unwinds and run() returns; after
// a large number of such answers it aborts, since the test would otherwise never end.
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tv/platform/backend.h"

class THeadlessBackend : public TBackend {
 public:
  explicit THeadlessBackend(int width = 80, int height = 25);

  TPoint screenSize() const override { return {width_, height_}; }
  void writeCells(int x, int y, const TCell* cells, int count) override;
  void setCursor(int x, int y, bool visible, bool insertMode) override;
  void flush() override { ++flushes_; }
  bool getEvent(TEvent& event, int waitMs) override;
  void beep() override { ++beeps_; }
  void suspend() override { ++suspends_; }
  void resume() override { ++resumes_; }

  // Screen contents.
  TCell cell(int x, int y) const;
  std::string rowText(int y) const;
  std::string text(int x, int y, int len) const;
  // The first row that shows the text anywhere, or -1.
  int rowOf(std::string_view text) const;
  TPoint cursorPos() const { return cursor_; }
  bool cursorVisible() const { return cursorVisible_; }
  int beeps() const { return beeps_; }
  int suspends() const { return suspends_; }
  int resumes() const { return resumes_; }
  int flushes() const { return flushes_; }

  // Script.
  void pushKey(ushort keyCode, ushort controlKeyState = 0);
  void pushText(std::string_view text);
  // A click: mouse down then up at where; buttons 0 gives a mouse move.
  void pushMouse(TPoint where, uchar buttons = mbLeftButton, bool doubleClick = false);
  void pushEvent(const TEvent& event);
  void pushCommand(ushort command);
  void pushCallback(std::function<void()> fn);
  // Changes the screen size; the application notices it at its next event.
  void resize(int width, int height);
  bool scriptEmpty() const { return script_.empty(); }
  // Answers given since the script ran out.
  int exhaustedAnswers() const { return exhausted_; }

  static constexpr int maxExhaustedAnswers = 10000;

 private:
  struct Step {
    TEvent event;
    std::function<void()> callback;
  };
  int width_, height_;
  std::vector<TCell> cells_;
  std::deque<Step> script_;
  TPoint cursor_{0, 0};
  bool cursorVisible_ = false;
  bool gap_ = true;
  int exhausted_ = 0;
  int flushes_ = 0, beeps_ = 0, suspends_ = 0, resumes_ = 0;
};

// Installs a new headless back end of the given size and returns it (owned by the installation).
THeadlessBackend& installHeadlessBackend(int width = 80, int height = 25);

#pragma once
// The terminal back end on ncursesw. The terminal is restored whenever the program ends: after
// done(), at exit() and on the fatal signals (restore first, then the signal takes its course).
#include <memory>

#include "tv/platform/backend.h"

class TTerminalBackend : public TBackend {
 public:
  TTerminalBackend();
  ~TTerminalBackend() override;

  bool init() override;
  void done() override;
  const char* initFailure() const override;
  TPoint screenSize() const override;
  void writeCells(int x, int y, const TCell* cells, int count) override;
  void setCursor(int x, int y, bool visible, bool insertMode) override;
  void flush() override;
  bool getEvent(TEvent& event, int waitMs) override;
  void beep() override;
  void suspend() override;
  void resume() override;

  struct State;

 private:
  bool mouseEvent(TEvent& e, bool& clickUp);
  std::unique_ptr<State> s_;
};

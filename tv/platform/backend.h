#pragma once
// The screen-and-event back end behind the view layer. The application writes cells and reads
// events only through the installed back end, so the same views run on a terminal or headless.
#include <memory>

#include "tv/data/objects.h"
#include "tv/platform/cell.h"
#include "tv/platform/event.h"

class TBackend {
 public:
  virtual ~TBackend() = default;

  // Called when an application starts and ends; init returns false when the screen cannot be used,
  // and initFailure() then says why, in words for the user.
  virtual bool init() { return true; }
  virtual void done() {}
  virtual const char* initFailure() const { return "is this a terminal, and is TERM set?"; }

  virtual TPoint screenSize() const = 0;
  // Writes count cells of row y from column x; cells beyond the screen are dropped.
  virtual void writeCells(int x, int y, const TCell* cells, int count) = 0;
  virtual void setCursor(int x, int y, bool visible, bool insertMode) = 0;
  // Makes everything written so far visible.
  virtual void flush() = 0;
  // The next event, waiting at most waitMs milliseconds; false when none came.
  virtual bool getEvent(TEvent& event, int waitMs) = 0;
  virtual void beep() {}
  // Give the screen back to the shell and take it again.
  virtual void suspend() {}
  virtual void resume() {}

  // Makes b the back end of every application built afterwards.
  static void install(std::unique_ptr<TBackend> b);
  // The installed back end; when none is installed, the terminal back end is installed first.
  static TBackend* current();
  static bool installed();
};

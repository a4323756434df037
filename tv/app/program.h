#pragma once
// The application: menu bar, desktop and status line over the whole screen, and the event loop.
#include "tv/app/desktop.h"
#include "tv/controls/menu_view.h"
#include "tv/controls/status_line.h"
#include "tv/core/group.h"
#include "tv/platform/backend.h"

class TWindow;

// The three factories a program builds its parts with (each gets the whole screen); virtual base so
// the most derived class may name them.
class TProgInit {
 public:
  TProgInit();
  TProgInit(TStatusLine* (*cStatusLine)(TRect), TMenuBar* (*cMenuBar)(TRect), TDeskTop* (*cDeskTop)(TRect));

  TStatusLine* (*createStatusLine)(TRect);
  TMenuBar* (*createMenuBar)(TRect);
  TDeskTop* (*createDeskTop)(TRect);
};

constexpr ushort apColor = 0;

class TProgram : public TRootGroup, public virtual TProgInit {
 public:
  // Uses the factories of TProgInit (the standard ones unless a derived class names others).
  TProgram();
  TProgram(TStatusLine* (*cStatusLine)(TRect), TMenuBar* (*cMenuBar)(TRect), TDeskTop* (*cDeskTop)(TRect));
  ~TProgram() override;

  virtual bool canMoveFocus();
  void getEvent(TEvent& event) override;
  TPalette& getPalette() const override;
  void handleEvent(TEvent& event) override;
  virtual void idle();
  static TDeskTop* initDeskTop(TRect r);
  static TMenuBar* initMenuBar(TRect r);
  static TStatusLine* initStatusLine(TRect r);
  TWindow* insertWindow(TWindow* w);
  virtual void outOfMemory();
  void putEvent(TEvent& event) override;
  virtual void run();
  void setScreenSize(int width, int height);
  void shutDown() override;
  virtual void suspend();
  virtual void resume();
  // Draws the whole screen again.
  void redrawScreen();
  // The least screen that the open views' layout needs: every window at its least size (a view that
  // does not grow at its size) with the menu bar and the status line. Below it the screen shows only
  // "Terminal too small (WxH)", and only Esc of the keys and the mouse works, until it grows.
  TPoint neededSize();
  bool screenTooSmall() const override { return tooSmall_; }
  TGroup* workArea() const override { return deskTop; }
  // Makes what was drawn visible, with the cursor of the focused view. The loop does so whenever it
  // waits for input; code that draws before slow work (an indicator) calls it itself.
  void flushScreen() { updateScreen(); }
  // The view if it may be used; otherwise it is destroyed and null returned (after outOfMemory()
  // when the safety pool is used up).
  TView* validView(TView* p);

  static TProgram* application;
  static TStatusLine* statusLine;
  static TMenuBar* menuBar;
  static TDeskTop* deskTop;
  static int appPalette;

  // How long the loop waits for input before it runs idle().
  static constexpr int idleWaitMs = 50;

 private:
  void build();
  void updateScreen();
  // Shows the message instead of the views while the screen is too small, and the views once it
  // is large enough again; force draws the message anew (after a resize).
  void updateFit(bool force);
  TEvent pending_{};
  bool tooSmall_ = false;
  TBackend* backend_ = nullptr;
};

class TApplication : public TProgram {
 public:
  TApplication();
  TApplication(TStatusLine* (*cStatusLine)(TRect), TMenuBar* (*cMenuBar)(TRect),
               TDeskTop* (*cDeskTop)(TRect));
  ~TApplication() override;

  void suspend() override;
  void resume() override;
};

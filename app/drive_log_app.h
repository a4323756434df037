#pragma once
// The application: menu bar, status line and picture desktop, and the dispatcher that turns every
// menu command into a call of its handler. One command runs at a time, to completion.
#include <string>

#include "tv/app/program.h"

class TDriveLogApp : public TApplication {
 public:
  // commandLineDrives: the drive letters every Analyze uses without asking; empty to ask.
  explicit TDriveLogApp(std::string commandLineDrives = {});

  void handleEvent(TEvent& event) override;
  void outOfMemory() override;

  static TStatusLine* initStatusLine(TRect r);
  static TMenuBar* initMenuBar(TRect r);
  static TDeskTop* initDeskTop(TRect r);

  short fullMenuIndex = 0;
  short emptyMenuIndex = 1;

 private:
  // Runs a handler with the menu bar blank, and brings the full menu back afterwards.
  template <typename Handler>
  void withMenuHidden(Handler handler);

  std::string commandLineDrives_;
};

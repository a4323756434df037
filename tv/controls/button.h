#pragma once
// A push button: "~x~" marks the hot letter (Alt+letter, or the plain letter in a dialog while no input
// line has the focus). Space or Enter press it when it has the focus, a click presses it, and the
// default button also answers cmDefault (Enter anywhere in the dialog). While a normal button has the
// focus it stands in for the default button.
#include <string>
#include <string_view>

#include "tv/core/view.h"

inline constexpr ushort bfNormal = 0x00;
inline constexpr ushort bfDefault = 0x01;
inline constexpr ushort bfLeftJust = 0x02;
inline constexpr ushort bfBroadcast = 0x04;

// Broadcasts between the buttons of one group: a focused normal button takes over the default role
// and gives it back when it loses the focus; a press asks history lists to record their input lines.
inline constexpr ushort cmRecordHistory = 60;
inline constexpr ushort cmGrabDefault = 61;
inline constexpr ushort cmReleaseDefault = 62;

class TButton : public TView {
 public:
  TButton(const TRect& bounds, std::string_view aTitle, ushort aCommand, ushort aFlags);

  void draw() override;
  void handleEvent(TEvent& event) override;
  void setState(ushort aState, bool enable) override;
  TPalette& getPalette() const override;

  virtual void press();
  void drawState(bool down);
  void makeDefault(bool enable);

  std::string title;
  ushort command;
  ushort flags;
  bool amDefault;

 protected:
  // The plain hot letter counts in a dialog once the focused view has left the key alone, and never
  // while an input line has the focus.
  bool plainHotKeyAllowed() const;
};

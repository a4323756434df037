#pragma once
// A scroll bar: arrows at both ends, page areas and the position indicator between them. It tells its
// owner cmScrollBarClicked when the mouse presses it and cmScrollBarChanged whenever its value moves.
// It answers the keys it receives (arrows, PgUp/PgDn, Ctrl forms, Home/End); a window's standard
// scroll bar made with sbHandleKeyboard receives them in post-processing.
#include "tv/core/view.h"

inline constexpr ushort sbHorizontal = 0x0000;
inline constexpr ushort sbVertical = 0x0001;
inline constexpr ushort sbHandleKeyboard = 0x0002;

// Parts, as scrollStep takes them: bit 0 forward, bit 1 page.
enum : int {
  sbLeftArrow = 0,
  sbRightArrow = 1,
  sbPageLeft = 2,
  sbPageRight = 3,
  sbUpArrow = 4,
  sbDownArrow = 5,
  sbPageUp = 6,
  sbPageDown = 7,
  sbIndicator = 8
};

class TScrollBar : public TView {
 public:
  explicit TScrollBar(const TRect& bounds);

  void draw() override;
  void handleEvent(TEvent& event) override;
  TPalette& getPalette() const override;

  virtual void scrollDraw();
  virtual int scrollStep(int part);
  void setParams(int aValue, int aMin, int aMax, int aPgStep, int aArStep);
  void setRange(int aMin, int aMax);
  void setStep(int aPgStep, int aArStep);
  void setValue(int aValue);

  // Cell of the indicator along the bar (1 .. size - 2) and the bar's length.
  int getPos() const;
  int getSize() const;

  int value = 0;
  int minVal = 0;
  int maxVal = 0;
  int pgStep = 1;
  int arStep = 1;

 protected:
  void drawPos(int pos);
  int partAt(TPoint local) const;
  bool vertical() const { return size.x == 1; }
  char chars[5];
};

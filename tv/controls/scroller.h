#pragma once
// A view over a larger area: delta is the top left of what is shown, limit the area's size. It follows
// its scroll bars (each optional) and keeps their ranges to limit minus its own size.
#include "tv/core/view.h"

class TScrollBar;

class TScroller : public TView {
 public:
  TScroller(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar);

  void changeBounds(const TRect& bounds) override;
  void handleEvent(TEvent& event) override;
  void setState(ushort aState, bool enable) override;
  TPalette& getPalette() const override;
  void shutDown() override;

  virtual void scrollDraw();
  void scrollTo(int x, int y);
  void setLimit(int x, int y);

  TPoint delta{0, 0};
  TPoint limit{0, 0};
  TScrollBar* hScrollBar;
  TScrollBar* vScrollBar;

 protected:
  void checkDraw();
  void showSBar(TScrollBar* bar);
  int drawLock = 0;
  bool drawFlag = false;
};

#pragma once
// The border of a window: title centred in the top line, close icon at the left, zoom icon and
// window number at the right; double lines while the window is active.
#include "tv/core/view.h"

class TFrame : public TView {
 public:
  explicit TFrame(const TRect& bounds);

  void draw() override;
  TPalette& getPalette() const override;
  void handleEvent(TEvent& event) override;
  void setState(ushort aState, bool enable) override;
};

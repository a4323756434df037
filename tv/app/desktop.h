#pragma once
// The desktop between menu bar and status line, with its background pattern.
#include "tv/core/group.h"

class TBackground : public TView {
 public:
  TBackground(const TRect& bounds, char aPattern);

  void draw() override;
  TPalette& getPalette() const override;

  char pattern;
};

class TDeskTop;

// The background a desktop makes for itself; virtual base so a derived desktop can choose another.
class TDeskInit {
 public:
  TDeskInit();
  explicit TDeskInit(TBackground* (*cBackground)(TRect));
  TBackground* (*createBackground)(TRect);
};

class TDeskTop : public TGroup, public virtual TDeskInit {
 public:
  // Uses the factory of TDeskInit (the standard background unless a derived class names another).
  explicit TDeskTop(const TRect& bounds);
  TDeskTop(const TRect& bounds, TBackground* (*cBackground)(TRect));

  // Keeps the desktop's distance from each edge of the screen, also after a screen too small for it.
  void calcBounds(TRect& bounds, TPoint delta) override;
  void handleEvent(TEvent& event) override;
  static TBackground* initBackground(TRect r);
  void shutDown() override;

  TBackground* background = nullptr;

  static constexpr char defaultBkgrnd = '\xB0';

 private:
  void makeBackground();

  // Left, top, right and bottom distances from the owner's edges, noted at the first resize. Moving
  // the edges by each change alone would leave the desktop over the status line once a tiny screen
  // had squeezed it to nothing.
  TRect margins_;
  bool hasMargins_ = false;
};

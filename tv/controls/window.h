#pragma once
// A framed, movable group on the desktop.
#include <string>
#include <string_view>

#include "tv/controls/frame.h"
#include "tv/core/group.h"

constexpr uchar wfMove = 0x01;
constexpr uchar wfGrow = 0x02;
constexpr uchar wfClose = 0x04;
constexpr uchar wfZoom = 0x08;

constexpr short wnNoNumber = 0;

constexpr short wpBlueWindow = 0;
constexpr short wpCyanWindow = 1;
constexpr short wpGrayWindow = 2;

class TScrollBar;

// The frame a window makes for itself; virtual base so a derived window can choose another.
class TWindowInit {
 public:
  TWindowInit();
  explicit TWindowInit(TFrame* (*cFrame)(TRect));
  TFrame* (*createFrame)(TRect);
};

class TWindow : public TGroup, public virtual TWindowInit {
 public:
  TWindow(const TRect& bounds, std::string_view aTitle, short aNumber);
  // A null title is taken as none.
  TWindow(const TRect& bounds, const char* aTitle, short aNumber)
      : TWindow(bounds, std::string_view(aTitle != nullptr ? aTitle : ""), aNumber) {}
  ~TWindow() override;

  // The grown bounds, moved back inside the owner where the window fits in it.
  void calcBounds(TRect& bounds, TPoint delta) override;
  virtual void close();
  TPalette& getPalette() const override;
  virtual const char* getTitle(short maxSize);
  void handleEvent(TEvent& event) override;
  static TFrame* initFrame(TRect r);
  void setState(ushort aState, bool enable) override;
  void sizeLimits(TPoint& min, TPoint& max) override;
  // A scroll bar along the right (sbVertical) or bottom edge of the frame.
  TScrollBar* standardScrollBar(ushort aOptions);
  virtual void zoom();
  void shutDown() override;

  uchar flags = wfMove | wfGrow | wfClose | wfZoom;
  TRect zoomRect;
  short number;
  short palette = wpBlueWindow;
  TFrame* frame = nullptr;
  std::string title;

  static constexpr TPoint minWinSize{16, 6};

 protected:
  // Moves the bounds into the owner's area, as far as they fit.
  void keepInside(TRect& bounds) const;
};

/*
 * Declares the rectangle that visible classes derive from, together with the bit flags kept in its
 * state, options, growMode and dragMode fields. A view places itself by origin and size, and is
 * tied to other views through next and owner. Derived classes override draw to paint and
 * handleEvent to react, while message hands an event directly to one chosen view. Output goes
 * through the write functions, which clip it against the owners and the views in front.
 */
#pragma once
// The base of every visible object: a rectangle of the owner's area that draws itself and answers
// events.
#include <string_view>

#include "tv/core/draw_buffer.h"
#include "tv/core/palette.h"
#include "tv/data/objects.h"
#include "tv/data/types.h"
#include "tv/platform/commands.h"
#include "tv/platform/event.h"
#include "tv/platform/keys.h"

// State flags.
constexpr ushort sfVisible = 0x001;
constexpr ushort sfCursorVis = 0x002;
constexpr ushort sfCursorIns = 0x004;
constexpr ushort sfShadow = 0x008;
constexpr ushort sfActive = 0x010;
constexpr ushort sfSelected = 0x020;
constexpr ushort sfFocused = 0x040;
constexpr ushort sfDragging = 0x080;
constexpr ushort sfDisabled = 0x100;
constexpr ushort sfModal = 0x200;
constexpr ushort sfDefault = 0x400;
constexpr ushort sfExposed = 0x800;

// Option flags.
constexpr ushort ofSelectable = 0x001;
constexpr ushort ofTopSelect = 0x002;
constexpr ushort ofFirstClick = 0x004;
constexpr ushort ofFramed = 0x008;
constexpr ushort ofPreProcess = 0x010;
constexpr ushort ofPostProcess = 0x020;
constexpr ushort ofBuffered = 0x040;
constexpr ushort ofTileable = 0x080;
constexpr ushort ofCenterX = 0x100;
constexpr ushort ofCenterY = 0x200;
// Both centring bits at once (0x100 | 0x200). A plain non-zero test against this mask also
// succeeds when just one axis is set, so compare with the whole mask to ask for both.
constexpr ushort ofCentered = 0x300;
constexpr ushort ofValidate = 0x400;

// Grow modes.
constexpr uchar gfGrowLoX = 0x01;
constexpr uchar gfGrowLoY = 0x02;
constexpr uchar gfGrowHiX = 0x04;
constexpr uchar gfGrowHiY = 0x08;
// The four edge bits together, 0x01 to 0x08. gfGrowRel at 0x10 lies outside this mask and has to
// be added separately.
constexpr uchar gfGrowAll = 0x0F;
constexpr uchar gfGrowRel = 0x10;

// Drag modes.
constexpr uchar dmDragMove = 0x01;
constexpr uchar dmDragGrow = 0x02;
// Limits take the high four bits and drag kinds the low ones, so a single uchar can carry both:
// dmDragMove | dmLimitLoY is 0x21.
constexpr uchar dmLimitLoX = 0x10;
constexpr uchar dmLimitLoY = 0x20;
constexpr uchar dmLimitHiX = 0x40;
constexpr uchar dmLimitHiY = 0x80;
constexpr uchar dmLimitAll = 0xF0;

class TGroup;

class TView : public TObject {
 public:
  explicit TView(const TRect& bounds);
  ~TView() override;
  // A copy would duplicate next and owner, and so claim a place among the owner's views that
  // belongs to the original.
  TView(const TView&) = delete;
  TView& operator=(const TView&) = delete;

  // Geometry.
  virtual void sizeLimits(TPoint& min, TPoint& max);
  TRect getBounds() const;
  TRect getExtent() const;
  TRect getClipRect() const;
  bool mouseInView(TPoint mouse) const;
  bool containsMouse(const TEvent& event) const;
  // The rectangle is passed by non-const reference, so hand in one whose value may change during
  // the call.
  void locate(TRect& bounds);
  virtual void dragView(TEvent& event, uchar mode, TRect& limits, TPoint minSize, TPoint maxSize);
  virtual void calcBounds(TRect& bounds, TPoint delta);
  virtual void changeBounds(const TRect& bounds);
  void growTo(int x, int y);
  void moveTo(int x, int y);
  void setBounds(const TRect& bounds);

  // Help.
  virtual ushort getHelpCtx();

  // Validation, modal runs.
  virtual bool valid(ushort command);
  virtual ushort execute();
  virtual void endModal(ushort command);

  // Visibility, drawing.
  void hide();
  void show();
  virtual void draw();
  void drawView();
  bool exposed() const;
  bool focus();
  void hideCursor();
  void drawHide(TView* lastView);
  void drawShow(TView* lastView);
  void drawUnderRect(TRect& r, TView* lastView);
  void drawUnderView(bool doShadow, TView* lastView);

  // Data transfer.
  virtual ushort dataSize();
  virtual void getData(void* rec);
  virtual void setData(void* rec);

  virtual void awaken() {}
  void blockCursor();
  void normalCursor();
  void resetCursor();
  void setCursor(int x, int y);
  void showCursor();
  void drawCursor();

  // Events.
  void clearEvent(TEvent& event);
  bool eventAvail();
  virtual void getEvent(TEvent& event);
  virtual void handleEvent(TEvent& event);
  virtual void putEvent(TEvent& event);
  bool mouseEvent(TEvent& event, ushort mask);
  void keyEvent(TEvent& event);

  // These three are static: whether a command is enabled is not a property of one view, so a
  // change made here is seen by the others too.
  static bool commandEnabled(ushort command);
  static void enableCommand(ushort command);
  static void disableCommand(ushort command);

  // Colours.
  virtual TPalette& getPalette() const;
  uchar mapColor(uchar color);
  // Low byte: colour for palette entry (color & 0xFF); high byte: for entry (color >> 8).
  ushort getColor(ushort color);

  // True only when every bit of the mask is set. With state 0x011, asking for sfActive | sfFocused
  // (0x050) leaves 0x010 after masking, which differs from 0x050, so the answer is false. A mask
  // of 0 gives true.
  bool getState(ushort aState) const { return (state & aState) == aState; }
  void select();
  // Virtual so that derived classes can react to a change. The state field is public, and
  // assigning to it directly bypasses their overrides.
  virtual void setState(ushort aState, bool enable);

  // Writing to the screen (clipped by the owners and by the views in front).
  void writeBuf(int x, int y, int w, int h, const TCell* buf);
  void writeBuf(int x, int y, int w, int h, const TDrawBuffer& buf);
  void writeChar(int x, int y, char c, uchar color, int count);
  void writeLine(int x, int y, int w, int h, const TDrawBuffer& buf);
  void writeStr(int x, int y, std::string_view str, uchar color);

  // Z-order.
  TPoint makeGlobal(TPoint source) const;
  TPoint makeLocal(TPoint source) const;
  TView* nextView() const;
  TView* prevView() const;
  TView* prev() const;
  void makeFirst();
  void putInFrontOf(TView* target);
  TView* TopView();

  void shutDown() override;

  TView* next = nullptr;
  TPoint size{0, 0};
  ushort options = 0;
  // The mask starts with mouse presses, keys and commands; other kinds of event need their bits
  // added.
  ushort eventMask = evMouseDown | evKeyDown | evCommand;
  ushort state = sfVisible;
  TPoint origin{0, 0};
  TPoint cursor{0, 0};
  uchar growMode = 0;
  uchar dragMode = dmLimitLoY;
  ushort helpCtx = hcNoContext;
  TGroup* owner = nullptr;

  // The innermost view run by execView, while one runs.
  static TView* TheTopView;
  // Shared by the whole program like the other statics here, so setting it for one view sets it
  // for all.
  static bool showMarkers;
  static uchar errorAttrValue;

 private:
  void writeCells(int x, int y, int count, const TCell* cells);
  // Gives TGroup access to the private writeCells. Friendship is not inherited, so classes derived
  // from TGroup do not get it.
  friend class TGroup;
};

// Sends an event straight to receiver; returns the infoPtr of the event when a view handled it
// (cleared it), otherwise null.
void* message(TView* receiver, ushort what, ushort command, void* infoPtr);

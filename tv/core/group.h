#pragma once
// A view made of subviews. The group owns its subviews: destroying it destroys them. Subviews form a
// ring ordered front to back from first() to last.
#include <functional>

#include "tv/core/view.h"

enum phaseType { phFocused, phPreProcess, phPostProcess };
enum selectMode { normalSelect, enterSelect, leaveSelect };

class TGroup : public TView {
 public:
  explicit TGroup(const TRect& bounds);
  ~TGroup() override;

  void shutDown() override;

  ushort execView(TView* p);
  ushort execute() override;
  void endModal(ushort command) override;

  void insertView(TView* p, TView* target);
  void remove(TView* p);
  void removeView(TView* p);
  void resetCurrent();
  void setCurrent(TView* p, selectMode mode);
  void selectNext(bool forwards);
  TView* firstThat(bool (*func)(TView*, void*), void* args);
  TView* firstThat(const std::function<bool(TView*)>& func);
  bool focusNext(bool forwards);
  void forEach(void (*func)(TView*, void*), void* args);
  void forEach(const std::function<void(TView*)>& func);
  void insert(TView* p);
  void insertBefore(TView* p, TView* target);
  TView* at(short index) const;
  TView* firstMatch(ushort aState, ushort aOptions);
  short indexOf(TView* p) const;
  bool matches(TView* p);
  TView* first() const;

  void changeBounds(const TRect& bounds) override;
  ushort dataSize() override;
  void getData(void* rec) override;
  void setData(void* rec) override;
  void draw() override;
  void redraw();
  void lock();
  void unlock();
  void resetCursor();
  void eventError(TEvent& event);
  ushort getHelpCtx() override;
  void handleEvent(TEvent& event) override;
  void setState(ushort aState, bool enable) override;
  bool valid(ushort command) override;

  void drawSubViews(TView* p, TView* bottom);

  TView* last = nullptr;
  TView* current = nullptr;
  phaseType phase = phFocused;
  TRect clip;
  uchar lockFlag = 0;
  ushort endState = 0;
  // A subview tried to draw while the group was locked: unlock() redraws the group.
  bool drawPending = false;

  static constexpr ushort positionalEvents = evMouse;
  static constexpr ushort focusedEvents = evKeyboard | evCommand;

 private:
  // Writes cells that child put at (x, y) of the group, hiding what views in front of it cover and
  // darkening what their shadows cover.
  void writeFrom(TView* child, int x, int y, int count, const TCell* cells);
  void forward(int x, int y, int count, const TCell* cells);
  friend class TView;
};

// The group at the root of the view tree. Views without an owner get and put events through it, and
// only what it writes reaches the screen. The program is one and registers itself while it lives, so
// that views and dialogs reach it without knowing the program.
class TRootGroup : public TGroup {
 public:
  using TGroup::TGroup;

  // While the screen is too small for the views, nothing they write reaches it.
  virtual bool screenTooSmall() const = 0;
  // The group windows and dialogs stand on (the desktop), or null when there is none.
  virtual TGroup* workArea() const { return nullptr; }

  static TRootGroup* instance;
};

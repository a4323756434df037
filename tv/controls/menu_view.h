#pragma once
// Menu views: the bar in the top line and the boxes that drop down from it. A menu view runs its own
// modal loop (execute) while the user moves through it and returns the chosen command (0: none).
#include "tv/controls/menu.h"
#include "tv/core/view.h"

class TMenuView : public TView {
 public:
  TMenuView(const TRect& bounds, TMenu* aMenu, TMenuView* aParent = nullptr);
  explicit TMenuView(const TRect& bounds);

  ushort execute() override;
  // The item whose hot letter (~x~) is ch, ignoring letter case.
  TMenuItem* findItem(char ch);
  virtual TRect getItemRect(TMenuItem* item);
  ushort getHelpCtx() override;
  TPalette& getPalette() const override;
  void handleEvent(TEvent& event) override;
  // The enabled item anywhere in the tree whose key is keyCode.
  TMenuItem* hotKey(ushort keyCode);
  virtual TMenuView* newSubView(const TRect& bounds, TMenu* aMenu, TMenuView* aParentMenu);

  TMenuView* parentMenu = nullptr;
  TMenu* menu = nullptr;
  TMenuItem* current = nullptr;

 protected:
  TMenuView* topMenu();
  bool hasItems() const;

 private:
  TMenuItem* itemAt(TPoint mouse);
  void moveCurrent(bool forwards);
  void trackMouse(TEvent& e, bool& mouseActive);
  bool mouseInOwner(TEvent& e);
  bool mouseInMenus(TEvent& e);
};

class TMenuBar : public TMenuView {
 public:
  TMenuBar(const TRect& bounds, TMenu* aMenu);
  TMenuBar(const TRect& bounds, TSubMenu& aMenu);
  ~TMenuBar() override;

  void draw() override;
  TRect getItemRect(TMenuItem* item) override;
};

class TMenuBox : public TMenuView {
 public:
  TMenuBox(const TRect& bounds, TMenu* aMenu, TMenuView* aParentMenu);

  void draw() override;
  TRect getItemRect(TMenuItem* item) override;

 private:
  void frameLine(TDrawBuffer& b, int n, ushort color);
};

/*
 * Builds and frees menu trees: the + operators link heap items into chains and hand them to
 * submenus, and deleting a TMenu frees its whole tree.
 */
#include "tv/controls/menu.h"

TMenuItem::TMenuItem(std::string_view aName, ushort aCommand, ushort aKeyCode, ushort aHelpCtx,
                     std::string_view aParam, TMenuItem* aNext)
    : next(aNext), name(aName), command(aCommand), keyCode(aKeyCode), helpCtx(aHelpCtx), param(aParam) {}

TMenuItem::~TMenuItem() {
  delete subMenu;
}

void TMenuItem::append(TMenuItem* aNext) {
  TMenuItem* p = this;
  while (p->next != nullptr) p = p->next;
  p->next = aNext;
}

TSubMenu::TSubMenu(std::string_view aName, ushort aKeyCode, ushort aHelpCtx)
    : TMenuItem(aName, 0, aKeyCode, aHelpCtx) {
  subMenu = new TMenu();
}

TMenu::~TMenu() {
  TMenuItem* p = items;
  while (p != nullptr) {
    // next is read before the delete; an item frees its submenu but not its followers.
    TMenuItem* n = p->next;
    delete p;
    p = n;
  }
}

TMenuItem& newLine() {
  return *new TMenuItem({}, 0, kbNoKey, hcNoContext);
}

// Goes to the end of the chain first, so in file + edit + item the item lands in edit. The first
// item added also becomes the default.
TSubMenu& operator+(TSubMenu& s, TMenuItem& i) {
  TMenuItem* sub = &s;
  while (sub->next != nullptr) sub = sub->next;
  if (sub->subMenu == nullptr) sub->subMenu = new TMenu();
  TMenu* m = sub->subMenu;
  if (m->items == nullptr) {
    m->items = &i;
    m->deflt = &i;
  } else {
    m->items->append(&i);
  }
  return s;
}

TSubMenu& operator+(TSubMenu& s1, TSubMenu& s2) {
  s1.append(&s2);
  return s1;
}

TMenuItem& operator+(TMenuItem& i1, TMenuItem& i2) {
  i1.append(&i2);
  return i1;
}

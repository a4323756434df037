/*
 * Runs the menu bar and its drop-down boxes as nested modal loops. handleEvent puts the opening
 * event back and starts execute, which reads it again, moves current and opens a box through
 * newSubView for a submenu. Each box runs the same loop and returns a command, or 0 when none was
 * chosen. A box passes an event it cannot use to its parent by putting it back before it returns.
 * Drawing and mouse hits both depend on getItemRect agreeing with draw in each kind of menu.
 */
#include "tv/controls/menu_view.h"

#include <cctype>

#include "tv/core/group.h"

namespace {
// The letter between the first pair of '~', upper case; 0 when there is none.
char hotLetterOf(const std::string& name) {
  const auto p = name.find('~');
  if (p == std::string::npos || p + 1 >= name.size()) return 0;
  // The cast to unsigned char matters: toupper is undefined for negative values, which letters
  // above 127 can give.
  return static_cast<char>(std::toupper(static_cast<unsigned char>(name[p + 1])));
}

// Searches depth first, so the first match in menu order wins. For a submenu neither its own key
// nor its disabled flag is looked at, just its items.
TMenuItem* findHotKey(TMenuItem* p, ushort keyCode) {
  for (; p != nullptr; p = p->next) {
    if (p->name.empty()) continue;
    if (p->subMenu != nullptr && p->command == 0) {
      if (TMenuItem* t = findHotKey(p->subMenu->items, keyCode)) return t;
    } else if (!p->disabled && p->keyCode != kbNoKey && p->keyCode == keyCode) {
      return p;
    }
  }
  return nullptr;
}

bool isSubMenu(const TMenuItem* p) {
  return p->command == 0 && p->subMenu != nullptr;
}
}  // namespace

TMenuView::TMenuView(const TRect& bounds, TMenu* aMenu, TMenuView* aParent)
    : TView(bounds), parentMenu(aParent), menu(aMenu) {
  eventMask |= evBroadcast;
}

TMenuView::TMenuView(const TRect& bounds) : TView(bounds) {
  eventMask |= evBroadcast;
}

// Separators have empty names and don't count. execute relies on this check: with at least one
// named item, moveCurrent has somewhere to stop.
bool TMenuView::hasItems() const {
  if (menu == nullptr) return false;
  for (TMenuItem* p = menu->items; p != nullptr; p = p->next)
    if (!p->name.empty()) return true;
  return false;
}

TMenuView* TMenuView::topMenu() {
  TMenuView* p = this;
  while (p->parentMenu != nullptr) p = p->parentMenu;
  return p;
}

TMenuItem* TMenuView::findItem(char ch) {
  // Zero has to be refused, because hotLetterOf also gives 0 for names without a hot letter and
  // the two would match.
  if (ch == 0 || menu == nullptr) return nullptr;
  ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  for (TMenuItem* p = menu->items; p != nullptr; p = p->next)
    if (!p->name.empty() && !p->disabled && hotLetterOf(p->name) == ch) return p;
  return nullptr;
}

TRect TMenuView::getItemRect(TMenuItem*) {
  return TRect(0, 0, 0, 0);
}

// Climbs from this view towards the bar and takes the first current item with a help context of
// its own; the view's own helpCtx is the fallback.
ushort TMenuView::getHelpCtx() {
  TMenuView* c = this;
  while (c != nullptr &&
         (c->current == nullptr || c->current->helpCtx == hcNoContext || c->current->name.empty()))
    c = c->parentMenu;
  if (c != nullptr) return c->current->helpCtx;
  return helpCtx;
}

TPalette& TMenuView::getPalette() const {
  static TPalette palette(cpMenuView, sizeof(cpMenuView) - 1);
  return palette;
}

TMenuItem* TMenuView::hotKey(ushort keyCode) {
  if (menu == nullptr) return nullptr;
  return findHotKey(menu->items, keyCode);
}

// The caller owns the new view; execute destroys it once its loop ends. An override can supply
// another kind of box.
TMenuView* TMenuView::newSubView(const TRect& bounds, TMenu* aMenu, TMenuView* aParentMenu) {
  return new TMenuBox(bounds, aMenu, aParentMenu);
}

TMenuItem* TMenuView::itemAt(TPoint mouse) {
  if (menu == nullptr) return nullptr;
  for (TMenuItem* p = menu->items; p != nullptr; p = p->next)
    if (!p->name.empty() && getItemRect(p).contains(mouse)) return p;
  return nullptr;
}

// Moves round in a circle and skips separators. The chain links forwards only, so a step back
// walks from the head to find the item before p; if p is the head, it wraps to the last item.
// Coming back to start ends the loop even if no item has a name.
void TMenuView::moveCurrent(bool forwards) {
  if (menu == nullptr || menu->items == nullptr) return;
  TMenuItem* start = current != nullptr ? current : menu->items;
  TMenuItem* p = start;
  do {
    if (forwards) {
      p = p->next != nullptr ? p->next : menu->items;
    } else {
      TMenuItem* q = menu->items;
      TMenuItem* before = nullptr;
      while (q != p) {
        before = q;
        q = q->next;
      }
      if (before == nullptr) {
        before = menu->items;
        while (before->next != nullptr) before = before->next;
      }
      p = before;
    }
  } while (p->name.empty() && p != start);
  current = p;
}

// True over the parent's item that opened this box. execute uses it so that a drag resting on that
// item does not close the box.
bool TMenuView::mouseInOwner(TEvent& e) {
  if (parentMenu == nullptr || parentMenu->current == nullptr) return false;
  const TPoint m = parentMenu->makeLocal(e.mouse.where);
  return parentMenu->getItemRect(parentMenu->current).contains(m);
}

bool TMenuView::mouseInMenus(TEvent& e) {
  for (TMenuView* p = parentMenu; p != nullptr; p = p->parentMenu)
    if (p->mouseInView(e.mouse.where)) return true;
  return false;
}

void TMenuView::trackMouse(TEvent& e, bool& mouseActive) {
  const TPoint m = makeLocal(e.mouse.where);
  if (TMenuItem* p = itemAt(m)) {
    current = p;
    mouseActive = true;
  }
}

// Each turn reads one event, sets action, then opens or chooses the current item. doReturn ends
// the loop, doSelect acts on current, and doNothing still opens a submenu while autoSelect is set.
// That flag lives as long as the bar's loop, so after one box closes, moving to a neighbour opens
// the next at once.
ushort TMenuView::execute() {
  if (!hasItems()) return 0;
  enum { doNothing, doSelect, doReturn } action;
  const bool isBar = size.y == 1;
  bool autoSelect = false;
  bool mouseActive = false;
  ushort result = 0;
  TEvent e{};

  // The default is the item left current last time. If it is missing or a separator, the first
  // named item takes its place.
  current = menu->deflt;
  if (current == nullptr || current->name.empty()) {
    current = menu->items;
    if (current->name.empty()) moveCurrent(true);
  }
  // Null differs from current, so the first turn draws the highlight.
  TMenuItem* shown = nullptr;

  do {
    action = doNothing;
    getEvent(e);
    switch (e.what) {
      case evMouseDown:
        if (mouseInView(e.mouse.where)) {
          trackMouse(e, mouseActive);
          if (isBar && current != nullptr && isSubMenu(current)) autoSelect = true;
        } else {
          // Outside: a box hands the click to its parent; the bar closes and spends it.
          action = doReturn;
          if (parentMenu == nullptr) e.what = evNothing;
        }
        break;
      case evMouseUp:
        if (mouseInView(e.mouse.where)) {
          TMenuItem* p = itemAt(makeLocal(e.mouse.where));
          if (p != nullptr) {
            current = p;
            // Releasing the button on a submenu in the bar just makes it current, since the press
            // has already set autoSelect to open it.
            if (!isBar || !isSubMenu(p)) action = doSelect;
          }
        }
        e.what = evNothing;
        break;
      case evMouseMove:
        if (e.mouse.buttons != 0) {
          if (mouseInView(e.mouse.where)) {
            trackMouse(e, mouseActive);
          } else if (mouseInMenus(e) && !mouseInOwner(e)) {
            action = doReturn;
          }
        }
        if (action != doReturn) e.what = evNothing;
        break;
      case evKeyDown:
        switch (e.keyDown.keyCode) {
          case kbUp:
          case kbDown:
            if (!isBar)
              moveCurrent(e.keyDown.keyCode == kbDown);
            else if (e.keyDown.keyCode == kbDown)
              autoSelect = true;
            e.what = evNothing;
            break;
          case kbLeft:
          case kbRight:
            // In a box, Left and Right close it and go back to the parent, level by level, until
            // the bar moves to its neighbour.
            if (parentMenu == nullptr) {
              if (isBar) moveCurrent(e.keyDown.keyCode == kbRight);
              e.what = evNothing;
            } else {
              action = doReturn;
            }
            break;
          case kbHome:
          case kbEnd:
            current = menu->items;
            if (e.keyDown.keyCode == kbEnd)
              while (current->next != nullptr) current = current->next;
            // If the end item is a separator, Home searches on forwards and End backwards, to the
            // nearest named item.
            if (current->name.empty()) moveCurrent(e.keyDown.keyCode == kbHome);
            e.what = evNothing;
            break;
          case kbEnter:
            if (isBar) autoSelect = true;
            action = doSelect;
            e.what = evNothing;
            break;
          case kbEsc:
            action = doReturn;
            // Under the bar, Esc closes the whole menu: the bar sees it too.
            if (parentMenu == nullptr || parentMenu->size.y != 1) e.what = evNothing;
            break;
          default: {
            // A plain letter is looked up in this menu, an Alt letter in the top one. When neither
            // finds an item, the key is tried as a hot key across the whole tree.
            TMenuView* target = this;
            char ch = getAltChar(e.keyDown.keyCode);
            if (ch == 0)
              ch = static_cast<char>(e.keyDown.charScan.charCode);
            else
              target = topMenu();
            TMenuItem* p = target->findItem(ch);
            if (p == nullptr) {
              p = topMenu()->hotKey(e.keyDown.keyCode);
              if (p != nullptr && commandEnabled(p->command)) {
                result = p->command;
                action = doReturn;
              }
              e.what = evNothing;
            } else if (target == this) {
              if (isBar) autoSelect = true;
              action = doSelect;
              current = p;
              // An Alt letter for another item of the bar closes this box and travels up to it. If
              // it names the item that already opened this box, it is swallowed and the box stays.
              e.what = evNothing;
            } else if (parentMenu != target || parentMenu->current != p) {
              action = doReturn;
            } else {
              e.what = evNothing;
            }
            break;
          }
        }
        break;
      case evCommand:
        if (e.message.command == cmMenu) {
          autoSelect = false;
          if (parentMenu != nullptr)
            action = doReturn;
          else
            e.what = evNothing;
        } else {
          action = doReturn;
        }
        break;
      default:
        break;
    }

    if (shown != current) {
      shown = current;
      drawView();
    }

    if ((action == doSelect || (action == doNothing && autoSelect)) && current != nullptr) {
      if (isSubMenu(current)) {
        // The box starts below the item, and b is the limit it may grow to. On a bar at (0, 0), an
        // item spanning x 7 to 13 gives a corner of (6, 1); TMenuBox then cuts the rectangle to
        // its contents.
        TRect r = getItemRect(current);
        r.a.x += origin.x;
        r.a.y = r.b.y + origin.y;
        r.b = owner->size;
        if (isBar) r.a.x--;
        TMenuView* target = topMenu()->newSubView(r, current->subMenu, this);
        // Blocks until the box closes. A result of 0 keeps this loop running, and its next
        // getEvent can read the event that the box put back.
        result = owner->execView(target);
        destroy(target);
      } else if (action == doSelect) {
        result = current->disabled ? 0 : current->command;
      }
    }
    // A disabled command is reset to 0, so choosing it leaves the menu open.
    if (result != 0 && commandEnabled(result)) {
      action = doReturn;
      e.what = evNothing;
    } else {
      result = 0;
    }
  } while (action != doReturn);

  // Boxes hand any event still set to their parent. The top menu puts back commands only, so the
  // keys and clicks that closed it are spent.
  if (e.what != evNothing && (parentMenu != nullptr || e.what == evCommand)) putEvent(e);
  if (current != nullptr) {
    // Remembers the position for the next opening, then clears current so that the highlight
    // disappears.
    menu->deflt = current;
    current = nullptr;
    drawView();
  }
  return result;
}

void TMenuView::handleEvent(TEvent& event) {
  if (menu == nullptr) return;
  auto doSelect = [&] {
    // Puts the event back before the loop starts, so execute reads it first and the same click or
    // Alt letter also picks the item.
    putEvent(event);
    const ushort c = owner->execView(this);
    if (c != 0 && commandEnabled(c)) {
      // The choice is queued as a command event, so it is handled after the menu has closed.
      TEvent e = makeCommandEvent(c);
      putEvent(e);
    }
    clearEvent(event);
  };
  switch (event.what) {
    case evMouseDown:
      if (hasItems()) doSelect();
      break;
    case evKeyDown:
      if (findItem(getAltChar(event.keyDown.keyCode)) != nullptr) {
        doSelect();
      } else if (TMenuItem* p = hotKey(event.keyDown.keyCode); p != nullptr && commandEnabled(p->command)) {
        // A hot key chooses its item without opening the menu: the key event is rewritten as the
        // item's command, queued and then cleared here.
        event.what = evCommand;
        event.message.command = p->command;
        event.message.infoPtr = nullptr;
        putEvent(event);
        clearEvent(event);
      }
      break;
    case evCommand:
      if (event.message.command == cmMenu && hasItems()) doSelect();
      break;
    case evBroadcast:
      if (event.message.command == cmCommandSetChanged) drawView();
      break;
    default:
      break;
  }
}

TMenuBar::TMenuBar(const TRect& bounds, TMenu* aMenu) : TMenuView(bounds, aMenu) {
  growMode = gfGrowHiX;
  options |= ofPreProcess;
}

// The TMenu made here belongs to the bar, whose destructor deletes it. Boxes delete nothing, as
// their menus belong to the items that hold them.
TMenuBar::TMenuBar(const TRect& bounds, TSubMenu& aMenu) : TMenuBar(bounds, new TMenu(aMenu)) {}

TMenuBar::~TMenuBar() {
  delete menu;
}

void TMenuBar::draw() {
  // Each value holds two colours: the low byte for plain text and blanks, the high byte for the
  // part of a name between '~' marks.
  const ushort cNormal = getColor(0x0301), cSelect = getColor(0x0604);
  const ushort cNormDisabled = getColor(0x0202), cSelDisabled = getColor(0x0505);
  TDrawBuffer b;
  b.moveChar(0, ' ', static_cast<uchar>(cNormal & 0xFF), size.x);
  if (menu != nullptr) {
    int x = 1;
    for (TMenuItem* p = menu->items; p != nullptr; p = p->next) {
      if (p->name.empty()) continue;
      const int l = cstrlen(p->name);
      if (x + l < size.x) {
        ushort color;
        if (p->disabled)
          color = p == current ? cSelDisabled : cNormDisabled;
        else
          color = p == current ? cSelect : cNormal;
        b.moveChar(x, ' ', static_cast<uchar>(color & 0xFF), 1);
        b.moveCStr(x + 1, p->name, color);
        b.moveChar(x + l + 1, ' ', static_cast<uchar>(color & 0xFF), 1);
      }
      // x advances even when an item did not fit and was not drawn, which keeps the positions
      // equal to those in getItemRect.
      x += l + 2;
    }
  }
  writeBuf(0, 0, size.x, 1, b);
}

// Repeats the spacing of draw: from x 1, each named item takes its length plus a blank on either
// side. Two names of 4 cells give x 1 to 7 and 7 to 13. Separators have no width, and an unknown
// item gives an empty rectangle.
TRect TMenuBar::getItemRect(TMenuItem* item) {
  TRect r(1, 0, 1, 1);
  if (menu == nullptr) return r;
  for (TMenuItem* p = menu->items; p != nullptr; p = p->next) {
    r.a.x = r.b.x;
    if (!p->name.empty()) r.b.x += cstrlen(p->name) + 2;
    if (p == item) return r;
  }
  return TRect(0, 0, 0, 0);
}

namespace {
// Sizes the box to its widest item, at least 10 cells, and one row per item plus two for the
// frame. A 4-cell name with a 2-cell key text needs 4 + 6 + 2 + 2 = 14. If that passes the limit,
// the box slides back: from x 70 with a limit of 80, it starts at 80 - 14 = 66.
TRect boxRect(const TRect& bounds, TMenu* aMenu) {
  int w = 10, h = 2;
  if (aMenu != nullptr) {
    for (TMenuItem* p = aMenu->items; p != nullptr; p = p->next) {
      if (!p->name.empty()) {
        int l = cstrlen(p->name) + 6;
        if (p->command == 0)
          l += 3;
        else if (!p->param.empty())
          l += cstrlen(p->param) + 2;
        w = std::max(l, w);
      }
      ++h;
    }
  }
  TRect r = bounds;
  if (r.a.x + w < r.b.x)
    r.b.x = r.a.x + w;
  else
    r.a.x = r.b.x - w;
  if (r.a.y + h < r.b.y)
    r.b.y = r.a.y + h;
  else
    r.a.y = r.b.y - h;
  return r;
}

// Frame pieces of a menu box: left margin and corner, the line, corner and right margin.
constexpr char frameChars[] =
    " \xDA\xC4\xBF "
    " \xC0\xC4\xD9 "
    " \xB3 \xB3 "
    " \xC3\xC4\xB4 ";
}  // namespace

TMenuBox::TMenuBox(const TRect& bounds, TMenu* aMenu, TMenuView* aParentMenu)
    : TMenuView(boxRect(bounds, aMenu), aMenu, aParentMenu) {
  state |= sfShadow;
  options |= ofPreProcess;
}

// n is the offset of a five-character row in frameChars: 0 top, 5 bottom, 10 item, 15 separator.
// The colour applies just to the cells between the borders, so a highlight never covers the frame.
void TMenuBox::frameLine(TDrawBuffer& b, int n, ushort color) {
  const uchar cNormal = static_cast<uchar>(getColor(0x0301) & 0xFF);
  b.moveBuf(0, &frameChars[n], cNormal, 2);
  b.moveChar(2, frameChars[n + 2], static_cast<uchar>(color & 0xFF), size.x - 4);
  b.moveBuf(size.x - 2, &frameChars[n + 3], cNormal, 2);
}

void TMenuBox::draw() {
  const ushort cNormal = getColor(0x0301), cSelect = getColor(0x0604);
  const ushort cNormDisabled = getColor(0x0202), cSelDisabled = getColor(0x0505);
  TDrawBuffer b;
  int y = 0;
  frameLine(b, 0, cNormal);
  writeBuf(0, y++, size.x, 1, b);
  if (menu != nullptr) {
    for (TMenuItem* p = menu->items; p != nullptr; p = p->next) {
      if (p->name.empty()) {
        frameLine(b, 15, cNormal);
      } else {
        ushort color;
        if (p->disabled)
          color = p == current ? cSelDisabled : cNormDisabled;
        else
          color = p == current ? cSelect : cNormal;
        frameLine(b, 10, color);
        // The text goes over the row that frameLine filled, so this order matters. Key texts are
        // right-aligned: in a box 14 wide, a 2-cell text starts at 14 - 3 - 2 = 9 and leaves cell
        // 11 blank before the border.
        b.moveCStr(3, p->name, color);
        if (p->command == 0)
          b.putChar(size.x - 4, '\x10');
        else if (!p->param.empty())
          b.moveStr(size.x - 3 - cstrlen(p->param), p->param, static_cast<uchar>(color & 0xFF));
      }
      writeBuf(0, y++, size.x, 1, b);
    }
  }
  frameLine(b, 5, cNormal);
  writeBuf(0, y, size.x, 1, b);
}

// Rows count from 1, below the top frame, and separators take a row too, as in draw. The third
// item is therefore at y 3, and the x range leaves out two border cells on each side.
TRect TMenuBox::getItemRect(TMenuItem* item) {
  int y = 1;
  TMenuItem* p = menu != nullptr ? menu->items : nullptr;
  while (p != nullptr && p != item) {
    ++y;
    p = p->next;
  }
  return TRect(2, y, size.x - 2, y + 1);
}

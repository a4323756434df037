/*
 * Shows the items of one status definition and turns their keys and clicks into commands.
 * findItems picks the definition from helpCtx, and update repeats that when the top view's context
 * changes. Drawing and mouse lookup walk the same item list with the same widths, so they must be
 * changed together.
 */
#include "tv/controls/status_line.h"

TStatusItem::TStatusItem(std::string_view aText, ushort aKey, ushort aCommand, TStatusItem* aNext)
    : next(aNext), text(aText), command(aCommand), keyCode(aKey) {}

TStatusDef::TStatusDef(ushort aMin, ushort aMax, TStatusItem* someItems, TStatusDef* aNext)
    : next(aNext), min(aMin), max(aMax), items(someItems) {}

// Walks to the last definition, then to its last item. Returning the head s1 lets a chain of +
// expressions keep adding at the end.
TStatusDef& operator+(TStatusDef& s1, TStatusItem& s2) {
  TStatusDef* def = &s1;
  while (def->next != nullptr) def = def->next;
  if (def->items == nullptr) {
    def->items = &s2;
  } else {
    TStatusItem* cur = def->items;
    while (cur->next != nullptr) cur = cur->next;
    cur->next = &s2;
  }
  return s1;
}

TStatusDef& operator+(TStatusDef& s1, TStatusDef& s2) {
  TStatusDef* def = &s1;
  while (def->next != nullptr) def = def->next;
  def->next = &s2;
  return s1;
}

TStatusItem& operator+(TStatusItem& s1, TStatusItem& s2) {
  TStatusItem* cur = &s1;
  while (cur->next != nullptr) cur = cur->next;
  cur->next = &s2;
  return s1;
}

// Takes over the whole chain of definitions. Pre-processing lets the line see keys before the
// focused view does.
TStatusLine::TStatusLine(const TRect& bounds, TStatusDef& aDefs) : TView(bounds), defs(&aDefs) {
  options |= ofPreProcess;
  eventMask |= evBroadcast;
  growMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
  findItems();
}

// Both definitions and items are deleted here, so they must come from new and no item may hang in
// two definitions.
TStatusLine::~TStatusLine() {
  while (defs != nullptr) {
    TStatusDef* d = defs;
    defs = defs->next;
    while (d->items != nullptr) {
      TStatusItem* i = d->items;
      d->items = i->next;
      delete i;
    }
    delete d;
  }
}

void TStatusLine::draw() {
  drawSelect(nullptr);
}

void TStatusLine::drawSelect(TStatusItem* selected) {
  const ushort cNormal = getColor(0x0301), cSelect = getColor(0x0604);
  const ushort cNormDisabled = getColor(0x0202), cSelDisabled = getColor(0x0505);
  TDrawBuffer b;
  b.moveChar(0, ' ', static_cast<uchar>(cNormal & 0xFF), size.x);
  int i = 0;
  for (TStatusItem* t = items; t != nullptr; t = t->next) {
    if (t->text.empty()) continue;
    const int l = cstrlen(t->text);
    // An item of 8 cells at i has a blank at i, text from i + 1 to i + 8, a blank at i + 9, and
    // the next item starts at i + 10. The position advances even for an item that does not fit, so
    // no later item is drawn in its place.
    if (i + l < size.x) {
      ushort color;
      if (commandEnabled(t->command))
        color = t == selected ? cSelect : cNormal;
      else
        color = t == selected ? cSelDisabled : cNormDisabled;
      b.moveChar(i, ' ', static_cast<uchar>(color & 0xFF), 1);
      b.moveCStr(i + 1, t->text, color);
      b.moveChar(i + l + 1, ' ', static_cast<uchar>(color & 0xFF), 1);
    }
    i += l + 2;
  }
  // The hint needs room for the bar, a blank and at least one character.
  if (i < size.x - 2) {
    const char* h = hint(helpCtx);
    if (h != nullptr && *h != 0) {
      b.moveChar(i, '\xB3', static_cast<uchar>(cNormal & 0xFF), 1);
      b.moveChar(i + 1, ' ', static_cast<uchar>(cNormal & 0xFF), 1);
      i += 2;
      b.moveStr(i, h, static_cast<uchar>(cNormal & 0xFF), size.x - i);
    }
  }
  writeLine(0, 0, size.x, 1, b);
}

void TStatusLine::findItems() {
  // Both ends of the range count, and the first match wins, so narrow definitions must precede
  // wider ones. Without a match the line has no items.
  TStatusDef* p = defs;
  while (p != nullptr && (helpCtx < p->min || helpCtx > p->max)) p = p->next;
  items = p != nullptr ? p->items : nullptr;
}

TPalette& TStatusLine::getPalette() const {
  static TPalette palette(cpStatusLine, sizeof(cpStatusLine) - 1);
  return palette;
}

TStatusItem* TStatusLine::itemMouseIsIn(TPoint mouse) {
  if (mouse.y != 0) return nullptr;
  int i = 0;
  for (TStatusItem* t = items; t != nullptr; t = t->next) {
    if (t->text.empty()) continue;
    // The 2 covers the blanks on both sides, so they are clickable as part of the item.
    const int k = i + cstrlen(t->text) + 2;
    if (mouse.x >= i && mouse.x < k) return t;
    i = k;
  }
  return nullptr;
}

void TStatusLine::handleEvent(TEvent& event) {
  TView::handleEvent(event);
  switch (event.what) {
    case evMouseDown: {
      TStatusItem* t = nullptr;
      do {
        TStatusItem* under = itemMouseIsIn(makeLocal(event.mouse.where));
        // Redraws just when the mouse moves on to another item or off them all.
        if (under != t) drawSelect(t = under);
      } while (mouseEvent(event, evMouseMove));
      // Acts on the item under the mouse at release; letting go elsewhere leaves t null and posts
      // nothing.
      if (t != nullptr && commandEnabled(t->command)) {
        TEvent e = makeCommandEvent(t->command);
        putEvent(e);
      }
      clearEvent(event);
      drawView();
      break;
    }
    case evKeyDown:
      for (TStatusItem* t = items; t != nullptr; t = t->next) {
        if (event.keyDown.keyCode == t->keyCode && commandEnabled(t->command)) {
          // The key event is rewritten in place and not cleared, so it travels on as a command.
          // Items without text take part too.
          event.what = evCommand;
          event.message.command = t->command;
          event.message.infoPtr = nullptr;
          return;
        }
      }
      break;
    case evBroadcast:
      if (event.message.command == cmCommandSetChanged) drawView();
      break;
    default:
      break;
  }
}

const char* TStatusLine::hint(ushort) {
  return "";
}

void TStatusLine::update() {
  TView* p = TopView();
  const ushort h = p != nullptr ? p->getHelpCtx() : hcNoContext;
  if (helpCtx != h) {
    helpCtx = h;
    findItems();
    drawView();
  }
}

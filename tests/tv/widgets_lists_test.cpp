#include <string>
#include <vector>

#include "widgets_fixture.h"

namespace {

using Lists = WidgetScreen;

// Items "item N"; every third one counts as selected.
class NumberList : public TListViewer {
 public:
  NumberList(const TRect& r, ushort cols, TScrollBar* v) : TListViewer(r, cols, nullptr, v) {}
  void getText(char* dest, int item, int maxLen) override {
    // snprintf counts the terminating NUL in its size, so maxLen + 1 allows maxLen characters of
    // text.
    std::snprintf(dest, static_cast<std::size_t>(maxLen) + 1, "item %d", item);
  }
  bool isSelected(int item) override { return item % 3 == 2; }
};

// A dialog that remembers the list selections it hears of.
class ListDialog : public TDialog {
 public:
  ListDialog() : TDialog(TRect(0, 0, 40, 12), "L") {}
  void handleEvent(TEvent& event) override {
    // infoPtr is the list that sent the broadcast, and its focused item is the one selected. The
    // cast holds because the senders in these dialogs are list viewers. The event is read before
    // the base class gets it, since handling may change it.
    if (event.what == evBroadcast && event.message.command == cmListItemSelected)
      selected.push_back(static_cast<TListViewer*>(event.message.infoPtr)->focused);
    TDialog::handleEvent(event);
  }
  std::vector<int> selected;
};

// The dialog runs at the top left of the application (the screen); the list is at (2,2) of it.
constexpr int listX = 2, listY = 2;

// The pointers do not own anything: the dialog owns the bar and the list once they are inserted.
// Tests therefore destroy just the dialog, after their last look at list and bar.
struct ListRun {
  ListDialog* dialog;
  NumberList* list;
  TScrollBar* bar;
};

// Builds a list 20 columns wide and 6 rows high with its bar directly to the right, in column 22.
// The bar comes first because the list's constructor takes it. selectNext gives the list the
// focus, without which the queued keys would not reach it.
ListRun makeList(int range, ushort cols = 1) {
  auto* d = new ListDialog;
  auto* bar = new TScrollBar(TRect(22, 2, 23, 8));
  d->insert(bar);
  auto* list = new NumberList(TRect(2, 2, 22, 8), cols, bar);
  d->insert(list);
  list->setRange(range);
  d->selectNext(false);
  return {d, list, bar};
}

TEST_F(Lists, EmptyListShowsEmptyInColourOneAndTheDivider) {
  ListRun r = makeList(0);
  TCell empty{};
  ushort colour1 = 0;
  std::string text;
  screen.pushCallback([&] {
    text = at(listX, listY, 20);
    empty = screen.cell(listX + 1, listY);
    colour1 = r.list->getColor(1) & 0xFF;  // mapped up to the screen while the dialog runs
  });
  screen.pushKey(kbEsc);
  TProgram::application->execView(r.dialog);
  EXPECT_EQ(text, " <empty>            ");
  EXPECT_EQ(empty.attr, colour1);
  TObject::destroy(r.dialog);
}

TEST_F(Lists, ColoursFollowFocusSelectionAndDivider) {
  ListRun r = makeList(10, 2);
  std::vector<TCell> cells;
  std::vector<ushort> colours;
  std::string row0;
  screen.pushCallback([&] {
    // Palette entries count from 1, so entry i lands in colours[i - 1]. The mask keeps the low
    // byte, the single attribute a cell is compared with.
    for (ushort i = 1; i <= 5; ++i) colours.push_back(r.list->getColor(i) & 0xFF);
    row0 = at(listX, listY, 20);
    // Column width 20 / 2 + 1 = 11: the divider is at 10, the second column starts at 11.
    for (int x : {1, 10}) cells.push_back(screen.cell(listX + x, listY));  // focused item 0, divider
    cells.push_back(screen.cell(listX + 1, listY + 1));                    // item 1: normal
    cells.push_back(screen.cell(listX + 1, listY + 2));                    // item 2: selected
  });
  screen.pushKey(kbEsc);
  TProgram::application->execView(r.dialog);
  // Also guards the indexing below: four cells are there only if the callback ran, and then
  // colours is filled too.
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(row0.substr(0, 8), " item 0 ");
  EXPECT_EQ(cells[0].attr, colours[3 - 1]);
  EXPECT_EQ(cells[1].ch, U'\u2502');
  EXPECT_EQ(cells[1].attr, colours[5 - 1]);
  EXPECT_EQ(cells[2].attr, colours[1 - 1]);
  EXPECT_EQ(cells[3].attr, colours[4 - 1]);
  // The gray dialog's list colours: normal, focused, selected, divider all differ where it matters.
  EXPECT_NE(colours[0], colours[2]);
  TObject::destroy(r.dialog);
}

// Names from outside: a wide name takes two cells a character and is never cut in half at the
// column's edge; a byte that is not UTF-8 shows as %HH in the escape colour.
class NameList : public TListViewer {
 public:
  NameList(const TRect& r, std::vector<std::string> names)
      : TListViewer(r, 1, nullptr, nullptr), names_(names) {
    setRange(static_cast<int>(names_.size()));
  }
  void getText(char* dest, int item, int maxLen) override {
    std::snprintf(dest, static_cast<std::size_t>(maxLen) + 1, "%s",
                  names_[static_cast<std::size_t>(item)].c_str());
  }

 private:
  std::vector<std::string> names_;
};

TEST_F(Lists, NamesAreShownByCellsWithTheirEscapes) {
  auto* d = new ListDialog;
  auto* list = new NameList(TRect(2, 2, 12, 8),
                            {"new\xE9.txt", "xx\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5.txt"});
  d->insert(list);
  std::vector<std::string> rows;
  std::vector<TCell> cells;
  screen.pushKey(kbDown);  // the focus off the first row, whose colours are the focused ones
  screen.pushCallback([&] {
    for (int y = 0; y < 2; ++y) rows.push_back(at(listX, listY + y, 10));
    for (int x : {1, 4, 5, 6, 7}) cells.push_back(screen.cell(listX + x, listY));
  });
  screen.pushKey(kbEsc);
  TProgram::application->execView(d);
  TObject::destroy(d);
  // Nine cells of text after the first column; the fourth wide character would need the tenth.
  EXPECT_EQ(rows, (std::vector<std::string>{" new%E9.tx", " xx\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E "}));
  ASSERT_EQ(cells.size(), 5u);
  EXPECT_EQ(cells[1].ch, U'%');
  EXPECT_EQ(cells[1].attr, escapeAttr(cells[0].attr));
  EXPECT_EQ(cells[3].attr, escapeAttr(cells[0].attr));
  EXPECT_EQ(cells[4].attr, cells[0].attr);
}

// With six rows, the top item trails a focus on the bottom row by five. PgDn moves the focus from
// 0 to 6 and the top to 1; Ctrl-PgDn goes to 39999 with 39994 on top. Up and PgUp then give 39998
// and 39992, which lies above the page, so the top follows to 39992. Home and End stay on the
// visible page: after Ctrl-PgDn, Home gives 39994.
TEST_F(Lists, KeysMoveTheFocusAcrossMoreThan32767Items) {
  struct Case {
    std::vector<ushort> keys;
    int focused;
    int topItem;
  } cases[] = {
      {{kbDown, kbDown}, 2, 0},         {{kbPgDn}, 6, 1},  // six rows per page
      {{kbCtrlPgDn}, 39999, 39994},     {{kbCtrlPgDn, kbUp, kbPgUp}, 39992, 39992},
      {{kbCtrlPgDn, kbCtrlPgUp}, 0, 0}, {{kbCtrlPgDn, kbHome}, 39994, 39994},
      {{kbDown, kbEnd}, 5, 0},          {{kbUp}, 0, 0},
  };
  for (const Case& c : cases) {
    ListRun r = makeList(40000);
    for (ushort k : c.keys) screen.pushKey(k);
    std::string top;
    screen.pushCallback([&] { top = at(listX, listY, 12); });
    screen.pushKey(kbEsc);
    TProgram::application->execView(r.dialog);
    EXPECT_EQ(r.list->focused, c.focused);
    EXPECT_EQ(r.list->topItem, c.topItem);
    EXPECT_EQ(r.bar->value, c.focused);  // the bar keeps in step
    EXPECT_EQ(r.bar->maxVal, 39999);
    // Twelve cells: six for " item " and six for the number, so 39994 is followed by one blank.
    EXPECT_EQ(top,
              " item " + std::to_string(c.topItem) + std::string(6 - std::to_string(c.topItem).size(), ' '));
    TObject::destroy(r.dialog);
  }
}

TEST_F(Lists, SidewaysKeysScrollAOneColumnListsLongItems) {
  struct Case {
    std::vector<ushort> keys;
    int value;
  } cases[] = {
      {{kbRight, kbRight}, 2},
      {{kbRight, kbLeft, kbLeft}, 0},
      {{kbCtrlRight}, 19},
      {{kbCtrlRight, kbCtrlRight, kbCtrlRight, kbCtrlRight}, 70},
      {{kbCtrlRight, kbCtrlLeft, kbRight}, 1},
  };
  for (const Case& c : cases) {
    auto* d = new ListDialog;
    auto* h = new TScrollBar(TRect(2, 8, 22, 9));
    d->insert(h);
    class Long : public TListViewer {
     public:
      using TListViewer::TListViewer;
      void getText(char* dest, int, int maxLen) override {
        std::snprintf(dest, static_cast<std::size_t>(maxLen) + 1, "%s",
                      std::string(90, 'x').append("END").c_str());
      }
    };
    auto* list = new Long(TRect(2, 2, 22, 8), 1, h, nullptr);
    d->insert(list);
    list->setRange(10);
    // Value 0, range 0 to 70, page step 19, arrow step 1. Four Ctrl-Rights would make 76 and stop
    // at 70; two Lefts after one Right stop at 0.
    h->setParams(0, 0, 70, 19, 1);
    d->selectNext(false);
    for (ushort k : c.keys) screen.pushKey(k);
    std::string first;
    screen.pushCallback([&] { first = at(listX + 1, listY, 19); });
    screen.pushKey(kbEsc);
    TProgram::application->execView(d);
    EXPECT_EQ(h->value, c.value);
    EXPECT_EQ(list->focused, 0);  // the focus stays on its item
    EXPECT_EQ(first, (std::string(90, 'x') + "END").substr(static_cast<std::size_t>(c.value)).substr(0, 19));
    TObject::destroy(d);
  }
}

// The list is not scrolled here, so row n shows item n. Space selects item 1, the single click
// moves the focus to 4 without a broadcast, and the double click, marked by the last argument,
// selects 5.
TEST_F(Lists, SpaceAndDoubleClickSelectAndTellTheOwner) {
  ListRun r = makeList(100);
  screen.pushKey(kbDown);
  screen.pushKey(kbSpace);
  screen.pushMouse({listX + 3, listY + 4}, mbLeftButton, false);  // a click only focuses
  screen.pushMouse({listX + 3, listY + 5}, mbLeftButton, true);
  screen.pushKey(kbEsc);
  TProgram::application->execView(r.dialog);
  EXPECT_EQ(r.dialog->selected, (std::vector<int>{1, 5}));
  EXPECT_EQ(r.list->focused, 5);
  TObject::destroy(r.dialog);
}

TEST_F(Lists, ClicksOnTheBarStepAndPage) {
  ListRun r = makeList(100);
  // The bar is at screen column 22, rows 2 to 7: arrows at both ends, the indicator near the top.
  screen.pushMouse({22, 7});
  screen.pushMouse({22, 7});
  screen.pushMouse({22, 6});  // the page area below the indicator
  screen.pushMouse({22, 2});
  screen.pushKey(kbEsc);
  TProgram::application->execView(r.dialog);
  // Two clicks on the lower arrow add 1 each, the page area adds 5 (the six rows less one), and
  // the upper arrow takes 1 away.
  EXPECT_EQ(r.bar->value, 2 + 5 - 1);
  EXPECT_EQ(r.list->focused, 6);
  TObject::destroy(r.dialog);
}

// Works without execView, since the bar's broadcast reaches the list through the dialog. Focus 50
// on the bottom row puts item 45 on top. With ten items left the focus drops to 9, the last index,
// and the top to 4.
TEST_F(Lists, ScrollBarMovesTheList) {
  ListRun r = makeList(100);
  r.bar->setValue(50);
  EXPECT_EQ(r.list->focused, 50);
  EXPECT_EQ(r.list->topItem, 45);
  r.list->setRange(10);  // a shorter list keeps the focus inside it, and on screen
  EXPECT_EQ(r.list->focused, 9);
  EXPECT_EQ(r.list->topItem, 4);
  EXPECT_EQ(r.bar->maxVal, 9);
  TObject::destroy(r.dialog);
}

// A group that counts the scroll bar's broadcasts.
class BarOwner : public TGroup {
 public:
  BarOwner() : TGroup(TRect(0, 0, 30, 30)) {}
  void handleEvent(TEvent& event) override {
    if (event.what == evBroadcast && event.message.command == cmScrollBarChanged) ++changes;
    TGroup::handleEvent(event);
  }
  int changes = 0;
};

TEST(ScrollBar, KeysStepPageAndJumpWithinTheRange) {
  struct Case {
    bool vertical;
    int start;
    ushort key;
    int expected;
  } cases[] = {
      {true, 50, kbDown, 51},      {true, 50, kbUp, 49},        {true, 50, kbPgDn, 60},
      {true, 50, kbPgUp, 40},      {true, 50, kbCtrlPgDn, 100}, {true, 50, kbCtrlPgUp, 0},
      {true, 95, kbPgDn, 100},     {true, 0, kbUp, 0},          {true, 50, kbCtrlX, 51},
      {false, 50, kbRight, 51},    {false, 50, kbLeft, 49},     {false, 50, kbCtrlRight, 60},
      {false, 50, kbCtrlLeft, 40}, {false, 50, kbEnd, 100},     {false, 50, kbHome, 0},
      {false, 100, kbRight, 100},
  };
  for (const Case& c : cases) {
    BarOwner owner;
    auto* bar = new TScrollBar(c.vertical ? TRect(0, 0, 1, 10) : TRect(0, 0, 10, 1));
    owner.insert(bar);
    bar->setParams(c.start, 0, 100, 10, 1);
    // setParams may itself have broadcast a change, so counting restarts before the key.
    owner.changes = 0;
    TEvent e = makeKeyEvent(c.key);
    bar->handleEvent(e);
    EXPECT_EQ(bar->value, c.expected) << c.vertical << " " << std::hex << c.key;
    // The bar uses up the key even when it already stands at a limit and nothing moves; in that
    // case there is no broadcast either.
    EXPECT_EQ(e.what, evNothing);
    EXPECT_EQ(owner.changes, c.expected != c.start ? 1 : 0);
  }
}

TEST(ScrollBar, IndicatorPositionAndDrawing) {
  TScrollBar bar(TRect(0, 0, 1, 12));
  bar.setParams(0, 0, 90, 10, 1);
  EXPECT_EQ(bar.getPos(), 1);
  bar.setValue(90);
  EXPECT_EQ(bar.getPos(), 10);
  bar.setValue(45);
  // In twelve rows the arrows take 0 and 11, leaving 1 to 10 for the indicator. Halfway is 45 * 9
  // / 90 = 4.5, rounded to 5, plus 1 for the arrow.
  EXPECT_EQ(bar.getPos(), 6);
  bar.setParams(5, 0, 3000000, 10, 1);  // ranges wider than 16 bits
  EXPECT_EQ(bar.value, 5);
  bar.setValue(3000000);
  EXPECT_EQ(bar.getPos(), 10);
}

class CountingScroller : public TScroller {
 public:
  using TScroller::TScroller;
  void draw() override { ++draws; }
  int draws = 0;
};

TEST(Scroller, FollowsItsBarsAndKeepsTheirRanges) {
  BarOwner owner;
  auto* h = new TScrollBar(TRect(0, 11, 20, 12));
  auto* v = new TScrollBar(TRect(20, 0, 21, 11));
  owner.insert(h);
  owner.insert(v);
  auto* s = new CountingScroller(TRect(0, 0, 20, 10), h, v);
  owner.insert(s);
  // The largest offset is the limit less the view's size: 132 - 20 = 112 and 500 - 10 = 490. A
  // vertical page is one row less than the height, 9.
  s->setLimit(132, 500);
  EXPECT_EQ(h->maxVal, 112);
  EXPECT_EQ(v->maxVal, 490);
  EXPECT_EQ(v->pgStep, 9);
  s->scrollTo(7, 300);
  EXPECT_EQ(s->delta, (TPoint{7, 300}));
  v->setValue(12);
  EXPECT_EQ(s->delta.y, 12);
  s->scrollTo(1000, -5);  // kept inside the range
  EXPECT_EQ(s->delta, (TPoint{112, 0}));
}

TEST(ListBox, ShowsItsStringsAndTransfersTheRecord) {
  auto* strings = new TStringCollection(3, 3);
  // The collection sorts what is inserted, so index 0 is "C:" and index 1 is "D:".
  for (const char* s : {"D:", "C:", "E:"}) strings->insert(newStr(s));
  TListBox box(TRect(0, 0, 10, 5), 1, nullptr);
  TListBoxRec rec{strings, 2};
  box.setData(&rec);
  EXPECT_EQ(box.list(), strings);
  EXPECT_EQ(box.range, 3);
  EXPECT_EQ(box.focused, 2);
  char text[8];
  box.getText(text, 0, 7);
  EXPECT_STREQ(text, "C:");
  box.getText(text, 1, 1);  // cut to maxLen
  EXPECT_STREQ(text, "D");
  TListBoxRec out;
  box.getData(&out);
  EXPECT_EQ(out.items, strings);
  EXPECT_EQ(out.selection, 2);
  // The box took over the collection with setData, and getData handed out the same pointer. After
  // this call strings, rec.items and out.items must not be used.
  box.newList(nullptr);  // destroys the old list
  EXPECT_EQ(box.range, 0);
}

}  // namespace

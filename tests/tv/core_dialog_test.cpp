/*
 * Drives dialogs through the headless back end and checks their results, focus, drawing and
 * cursor. A test first queues keys, commands and callbacks, then starts execView, which works
 * through that script in order. Callbacks sample the screen while the dialog is still up; the
 * expectations come after it has been destroyed. Coordinates passed to the screen count from its
 * top left corner, one row above the desktop's.
 */
#include <gtest/gtest.h>

#include "core_fixture.h"

using namespace coretest;

namespace {

// A focusable view that records the keys it receives.
class Probe : public TView {
 public:
  // Without ofSelectable the view could not take the focus, and Tab would pass it by.
  explicit Probe(const TRect& r, char id) : TView(r), id(id) { options |= ofSelectable; }
  void draw() override {
    TDrawBuffer b;
    b.moveChar(0, id, getColor(1), size.x);
    writeLine(0, 0, size.x, size.y, b);
  }
  char id;
};

TDialog* makeDialog() {
  auto* d = new TDialog(TRect(0, 0, 30, 9), "Choose");
  d->options |= ofCentered;
  d->insert(new TButton(TRect(3, 6, 13, 8), "~Y~es", cmYes, bfDefault));
  d->insert(new TButton(TRect(15, 6, 25, 8), "~N~o", cmNo, bfNormal));
  // Inserting leaves the focus on the last button, No. This moves it on to Yes, so that a single
  // Tab in the key scripts reaches No.
  d->selectNext(false);
  return d;
}

}  // namespace

TEST(CoreDialog, KeysEndTheModalRunWithTheirCommand) {
  struct Case {
    const char* name;
    std::vector<ushort> keys;
    ushort result;
  } cases[] = {
      {"Esc cancels", {kbEsc}, cmCancel},
      {"Enter presses the default button", {kbEnter}, cmYes},
      {"Enter presses the focused button", {kbTab, kbEnter}, cmNo},
      {"Alt-X of the status line is ignored inside a dialog", {kbAltX, kbEsc}, cmCancel},
      {"cmOK ends the run", {}, cmOK},
  };
  for (const Case& c : cases) {
    Fixture f;
    for (ushort k : c.keys) f.screen.pushKey(k);
    // An empty key list marks the case that ends by a command instead of a key.
    if (c.keys.empty()) f.screen.pushCommand(cmOK);
    TDialog* d = makeDialog();
    // execView returns the command that ended the run and leaves the dialog to the caller, who
    // destroys it.
    const ushort r = TProgram::deskTop->execView(d);
    TObject::destroy(d);
    EXPECT_EQ(r, c.result) << c.name;
    EXPECT_EQ(f.screen.exhaustedAnswers(), 0) << c.name;
  }
}

TEST(CoreDialog, CentredWithGrayFrameTitleAndShadow) {
  Fixture f;
  std::string top, inside;
  TCell frame{}, title{}, shadow{}, nonShadow{};
  f.screen.pushCallback([&] {
    // 30x9 on the 80x23 desktop: origin (25, 7) of the desktop, screen row 8.
    top = f.screen.text(25, 8, 30);
    inside = f.screen.text(25, 9, 3);
    frame = f.screen.cell(25, 8);
    // Offset 12 in the top row is the "C" of "Choose", so this samples the title's colour and not
    // the frame's.
    title = f.screen.cell(12 + 25, 8);
    // Column 55 is 25 + 30, the first one right of the dialog. The shadow starts one row below the
    // top edge: row 9 has it, while row 8 still shows the plain desktop.
    shadow = f.screen.cell(55, 9);
    nonShadow = f.screen.cell(55, 8);
  });
  f.screen.pushKey(kbEsc);
  TDialog* d = makeDialog();
  TProgram::deskTop->execView(d);
  TObject::destroy(d);
  EXPECT_EQ(top, "╔═[■]══════ Choose ══════════╗");
  EXPECT_EQ(inside, "║  ");
  EXPECT_EQ(frame.attr, 0x7F);
  EXPECT_EQ(title.attr, 0x7F);
  EXPECT_EQ(shadow.attr, 0x08);
  EXPECT_EQ(nonShadow.attr, 0x71);
}

TEST(CoreDialog, TabFollowsInsertionOrderAndShiftTabGoesBack) {
  Fixture f;
  auto* d = new TDialog(TRect(0, 0, 30, 8), "T");
  Probe* a = new Probe(TRect(2, 2, 5, 3), 'a');
  Probe* b = new Probe(TRect(2, 3, 5, 4), 'b');
  Probe* c = new Probe(TRect(2, 4, 5, 5), 'c');
  d->insert(a);
  d->insert(b);
  d->insert(c);
  EXPECT_EQ(d->current, c);  // the last inserted view has the focus until selectNext
  d->selectNext(false);
  std::string order;
  auto note = [&] { order += static_cast<Probe*>(d->current)->id; };
  f.screen.pushCallback(note);
  for (ushort k : {kbTab, kbTab, kbTab, kbShiftTab}) {
    f.screen.pushKey(k);
    f.screen.pushCallback(note);
  }
  f.screen.pushKey(kbEsc);
  TProgram::deskTop->execView(d);
  TObject::destroy(d);
  // The focus starts on a, two Tabs reach b and c, the third wraps to a, and Shift-Tab wraps back
  // to c.
  EXPECT_EQ(order, "abcac");
}

TEST(CoreDialog, NestedModalRunsUnwindInOrder) {
  Fixture f;
  ushort inner = 0;
  auto* outer = makeDialog();
  // This runs inside the outer dialog's loop and starts a second one. The inner run takes the next
  // queued input, so Enter answers it with Yes; Esc is left for the outer dialog once the callback
  // has returned.
  f.screen.pushCallback([&] {
    auto* d2 = makeDialog();
    inner = TProgram::deskTop->execView(d2);
    TObject::destroy(d2);
  });
  f.screen.pushKey(kbEnter);  // inner
  f.screen.pushKey(kbEsc);    // outer
  const ushort r = TProgram::deskTop->execView(outer);
  TObject::destroy(outer);
  EXPECT_EQ(inner, cmYes);
  EXPECT_EQ(r, cmCancel);
  // The screen under both dialogs is the desktop again.
  EXPECT_EQ(f.screen.text(25, 8, 3), "░░░");
}

TEST(CoreDialog, AGroupWritesOverItsOwnFrameButNotOverViewsInFront) {
  // A window that shows a count inside its frame, as progress indicators do.
  class Counter : public TDialog {
   public:
    Counter() : TDialog(TRect(0, 0, 23, 3), "Scanning log") {
      // With no flags the frame has no close box, so the expected title row lacks the "[■]" of the
      // other dialogs.
      flags = 0;
      options |= ofCentered;
    }
    void draw() override {
      TDialog::draw();
      // Has to follow the base class's draw, which would otherwise paint over the count. Column 9
      // of the window is screen column 28 + 9 = 37.
      writeStr(9, 1, std::to_string(counter), 1);
    }
    int counter = 0;
  };
  Fixture f;
  auto* c = new Counter;
  TProgram::deskTop->insert(c);
  for (int i = 0; i < 12; ++i) {
    ++c->counter;
    c->drawView();
  }
  // 23x3 centred on the 80x23 desktop: origin (28, 10), screen row 11.
  EXPECT_EQ(f.screen.text(28, 11, 23), "╔═══ Scanning log ════╗");
  EXPECT_EQ(f.screen.text(28, 12, 23), "║        12           ║");
  EXPECT_EQ(f.screen.cell(37, 12).attr, 0x70);
  // A view in front hides the count.
  auto* cover = new TWindow(TRect(30, 10, 50, 14), "", wnNoNumber);
  TProgram::deskTop->insert(cover);
  // The cover spans screen columns 30 to 49 and rows 11 to 14, so the count at (37, 12) lies under
  // it. The redraw must not show through, yet the new value appears once the cover is gone.
  ++c->counter;
  c->drawView();
  EXPECT_EQ(f.screen.text(37, 12, 2), "  ");
  TObject::destroy(cover);
  EXPECT_EQ(f.screen.text(37, 12, 2), "13");
  TObject::destroy(c);
  EXPECT_EQ(f.screen.text(28, 12, 3), "░░░");
}

TEST(CoreDialog, CursorOfTheFocusedViewUnlessCovered) {
  Fixture f;
  auto* d = new TDialog(TRect(0, 0, 30, 8), "C");
  auto* p = new Probe(TRect(2, 2, 12, 3), 'x');
  d->insert(p);
  p->setCursor(3, 0);
  p->showCursor();
  bool visible = false, coveredVisible = true;
  TPoint at{};
  f.screen.pushCallback([&] {
    visible = f.screen.cursorVisible();
    at = f.screen.cursorPos();
  });
  f.screen.pushCallback([&] {
    // A view in front of the cursor cell hides the cursor.
    auto* cover = new TView(TRect(4, 2, 8, 3));
    // The cover takes columns 4 to 7 of the dialog's row 2, and the cursor is at column 2 + 3 = 5.
    // A plain TView is not selectable, so the focus stays on the probe and just the covering can
    // hide the cursor.
    d->insert(cover);
  });
  f.screen.pushCallback([&] { coveredVisible = f.screen.cursorVisible(); });
  f.screen.pushKey(kbEsc);
  TProgram::deskTop->execView(d);
  TObject::destroy(d);
  EXPECT_TRUE(visible);
  EXPECT_EQ(at, (TPoint{5, 3}));  // dialog at (0,1) of the screen, view at (2,2), cursor column 3
  EXPECT_FALSE(coveredVisible);
}

TEST(CoreDialog, LockedGroupDrawsOnceWhenUnlocked) {
  Fixture f;
  TProgram::deskTop->lock();
  auto* w = new TWindow(TRect(0, 0, 20, 6), "L", wnNoNumber);
  TProgram::deskTop->insert(w);
  // Row 1 is the desktop's first row. The window is already inserted, but the lock holds its
  // drawing back until unlock.
  const std::string whileLocked = f.screen.text(0, 1, 3);
  TProgram::deskTop->unlock();
  EXPECT_EQ(whileLocked, "░░░");
  EXPECT_EQ(f.screen.text(0, 1, 3), "╔═[");
}

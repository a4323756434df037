/*
 * Runs dialogs, buttons, input lines, labels and history lists modally on a headless screen. Since
 * messageBox, inputBox and execView return only when the dialog has ended, keys, clicks and
 * callbacks are queued before the call, and the callbacks take their samples while the dialog is
 * still up. Text left in a view is read after execView returns and before the dialog is destroyed,
 * because the dialog owns its views. History lists are shared by the whole program, so the tests
 * that use them clear them first and last.
 */
#include <cstring>
#include <string>
#include <vector>

#include "widgets_fixture.h"

namespace {

using Widgets = WidgetScreen;

// A 40 x 9 box is placed as centred on the 80 x 23 desktop, in the application's coordinates.
constexpr int boxX = 20;
// The row is (23 - 9) / 2 = 7 and gets no extra row for the menu bar. Boxes run on the desktop,
// like the one of inputBoxRect below, need 1 added to reach screen rows.
constexpr int boxY = 7;

TEST_F(Widgets, MessageBoxTitlesFollowTheKind) {
  struct Case {
    ushort kind;
    const char* title;
  } cases[] = {{mfWarning, "Warning"},
               {mfError, "Error"},
               {mfInformation, "Information"},
               {mfConfirmation, "Confirm"}};
  for (const Case& c : cases) {
    std::string top;
    screen.pushCallback([&] { top = at(boxX, boxY, 40); });
    screen.pushKey(kbEsc);
    // Esc gives cmCancel even though the box has only an OK button.
    EXPECT_EQ(messageBox("text", c.kind | mfOKButton), cmCancel);
    EXPECT_NE(top.find(std::string(" ") + c.title + " "), std::string::npos) << top;
  }
}

TEST_F(Widgets, MessageBoxButtonsComeInOrderCentredInTheBottomRow) {
  std::string row;
  std::string text;
  std::vector<std::string> buttons;
  screen.pushCallback([&] {
    // The columns step by 12, a button of 10 and a gap of 2; the first is (40 - 34) / 2 = 3.
    for (int x : {3, 15, 27}) buttons.push_back(at(boxX + x, boxY + 6, 10));
    text = at(boxX + 3, boxY + 2, 35);
  });
  screen.pushKey(kbEsc);
  // The control byte stands in a literal of its own, because a hex escape takes in as many hex
  // digits as follow and would swallow the B and e of Be. As first character it asks for centring.
  messageBox(
      "\x03"
      "Be sure your printer is ready",
      mfConfirmation | mfYesButton | mfNoButton | mfCancelButton);
  // Three buttons of 10 with gaps of 2 take 34 cells: they start at column 3.
  const std::string shadow = "\xE2\x96\x84";
  EXPECT_EQ(buttons,
            (std::vector<std::string>{"   Yes   " + shadow, "    No   " + shadow, "  Cancel " + shadow}));
  // The centred text: 29 characters in 35 cells start 3 cells in.
  EXPECT_EQ(text, "   Be sure your printer is ready   ");

  screen.pushCallback([&] { row = at(boxX + 9, boxY + 6, 22); });
  screen.pushKey(kbEsc);
  messageBox("x", mfWarning | mfOKButton | mfCancelButton);
  // Two buttons start at columns 9 and 21; titles centred on the faces, the shadow at the right.
  EXPECT_EQ(row, "    OK   \xE2\x96\x84    Cancel \xE2\x96\x84");
}

TEST_F(Widgets, MessageBoxResultIsTheCommandOfTheButtonPressed) {
  const ushort all = mfConfirmation | mfYesButton | mfNoButton | mfCancelButton;
  struct Case {
    const char* what;
    std::vector<ushort> keys;
    ushort expected;
  } cases[] = {
      {"Enter presses the focused first button", {kbEnter}, cmYes},
      {"Tab then Enter", {kbTab, kbEnter}, cmNo},
      {"Tab twice then Space", {kbTab, kbTab, kbSpace}, cmCancel},
      {"plain hot letter", {static_cast<ushort>(keyCodeOfChar('n'))}, cmNo},
      {"Alt hot letter", {kbAltY}, cmYes},
      {"Esc", {kbEsc}, cmCancel},
  };
  // The box is built anew for each case, so the focus starts on the first button, Yes, and each
  // Tab moves it one button on.
  for (const Case& c : cases) {
    for (ushort k : c.keys) screen.pushKey(k);
    EXPECT_EQ(messageBox("question", all), c.expected) << c.what;
  }
  screen.pushKey(kbEnter);
  EXPECT_EQ(messageBox("done", mfInformation | mfOKButton), cmOK);
  // A click on the face of No (its button starts at column 15 of the box).
  screen.pushMouse({boxX + 15 + 4, boxY + 6});
  EXPECT_EQ(messageBox("question", all), cmNo);
  // A click on a button's shadow column presses nothing.
  screen.pushMouse({boxX + 15 + 9, boxY + 6});
  // The click leaves the box open, so Esc is needed to end it; cmCancel shows that No was not
  // pressed.
  screen.pushKey(kbEsc);
  EXPECT_EQ(messageBox("question", all), cmCancel);
}

TEST_F(Widgets, InputBoxReturnsTheTextOnOKAndKeepsItOnCancel) {
  char name[80] = "old";
  screen.pushText("new.txt");  // typing replaces the selected old text
  screen.pushKey(kbEnter);
  EXPECT_EQ(inputBox("Print To File", "File Name", name, sizeof name), cmOK);
  EXPECT_STREQ(name, "new.txt");

  // Cancel must leave the caller's buffer untouched, so name still holds the result of the first
  // box.
  screen.pushText("other");
  screen.pushKey(kbEsc);
  EXPECT_EQ(inputBox("Print To File", "File Name", name, sizeof name), cmCancel);
  EXPECT_STREQ(name, "new.txt");

  // Hot letters of the buttons ("O~K~", Cancel) are plain text while the input line has the focus.
  screen.pushText("ok");
  screen.pushKey(kbEnter);
  EXPECT_EQ(inputBox("Print To File", "File Name", name, sizeof name), cmOK);
  EXPECT_STREQ(name, "ok");

  // The limit counts the terminator.
  char shortBuf[5] = "";
  screen.pushText("abcdefg");
  screen.pushKey(kbEnter);
  EXPECT_EQ(inputBox("T", "L", shortBuf, sizeof shortBuf), cmOK);
  EXPECT_STREQ(shortBuf, "abcd");
}

TEST_F(Widgets, InputBoxShowsTitleLabelAndButtons) {
  char s[10] = "";
  std::vector<std::string> rows;
  std::string labelText;
  screen.pushCallback([&] {
    for (int y = 0; y < 8; ++y) rows.push_back(at(10, 1 + 7 + y, 60));  // on the desktop
    labelText = at(10 + 3, 1 + 7 + 2, 9);
  });
  screen.pushKey(kbEsc);
  inputBoxRect(TRect(10, 7, 70, 15), "Print To File", "~F~ile Name", s, sizeof s);
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_NE(rows[0].find(" Print To File "), std::string::npos);
  EXPECT_EQ(labelText, "File Name");
  EXPECT_NE(rows[4].find("OK"), std::string::npos);
  EXPECT_NE(rows[4].find("Cancel"), std::string::npos);
}

// A dialog with one input line, run modally while the script edits it.
std::string edit(THeadlessBackend& screen, int maxLen, const std::string& start,
                 const std::vector<std::pair<ushort, ushort>>& keys, const char* typed = nullptr) {
  auto* d = new TDialog(TRect(0, 0, 40, 7), "Edit");
  auto* line = new TInputLine(TRect(2, 2, 30, 3), maxLen);
  d->insert(line);
  line->setText(start);
  // Keys go first and typed text after them, so a case can place the cursor or select before it
  // types. Esc ends the dialog without losing the edit, since data is read from the line itself.
  for (auto [key, shift] : keys) screen.pushKey(key, shift);
  if (typed != nullptr) screen.pushText(typed);
  screen.pushKey(kbEsc);
  TProgram::application->execView(d);
  std::string out = line->data;
  TObject::destroy(d);
  return out;
}

TEST_F(Widgets, InputLineEditing) {
  struct Case {
    const char* what;
    std::string start;
    std::vector<std::pair<ushort, ushort>> keys;
    const char* typed;
    std::string expected;
  } cases[] = {
      {"typing replaces the selection made on focus", "old", {}, "new", "new"},
      {"Home then typing inserts", "abc", {{kbHome, 0}}, "X", "Xabc"},
      {"End, Back", "abc", {{kbEnd, 0}, {kbBack, 0}}, nullptr, "ab"},
      {"Home, Del", "abc", {{kbHome, 0}, {kbDel, 0}}, nullptr, "bc"},
      {"Left then insert", "abc", {{kbEnd, 0}, {kbLeft, 0}}, "-", "ab-c"},
      {"Shift+Left selects, typing replaces",
       "abcd",
       {{kbEnd, 0}, {kbLeft, kbLeftShift}, {kbLeft, kbLeftShift}},
       "Z",
       "abZ"},
      {"Left and Right step over a whole UTF-8 character",
       "a\xC3\xA9"
       "b",
       {{kbEnd, 0}, {kbLeft, 0}, {kbLeft, 0}, {kbBack, 0}},
       nullptr,
       "\xC3\xA9"
       "b"},
      {"UTF-8 typed", "", {}, "\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
      {"a letter and its combining mark are one character",
       "e\xCC\x81x",
       {{kbEnd, 0}, {kbLeft, 0}, {kbBack, 0}},
       nullptr,
       "x"},
  };
  // Two Left steps in aéb pass b and é, so Back removes the a; stepping by bytes would leave the
  // cursor inside é.
  for (const Case& c : cases) EXPECT_EQ(edit(screen, 40, c.start, c.keys, c.typed), c.expected) << c.what;
  // maxLen 6 holds 5 characters.
  EXPECT_EQ(edit(screen, 6, "", {}, "1234567"), "12345");
}

// Wide characters take two cells in the line, escapes three, and the cursor follows the cells.
TEST_F(Widgets, InputLineMeasuresByCells) {
  auto* d = new TDialog(TRect(0, 0, 40, 7), "Edit");
  // The line is 10 cells wide with one kept at each side, which leaves 8 for text starting at
  // column 2 + 1.
  auto* line = new TInputLine(TRect(2, 2, 12, 3), 40);
  d->insert(line);
  line->setText("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E");
  std::string shown;
  int cursorAfterEnd = -1, cursorAfterScroll = -1;
  // End drops the selection made on focus, so the text typed later is added and does not replace
  // the first three characters. They take 6 cells; with five characters the text is 10 cells wide
  // and scrolls, and the cursor stops just after the 8 visible ones.
  screen.pushKey(kbEnd);
  screen.pushCallback([&] {
    shown = at(2 + 1, 2, 8);
    cursorAfterEnd = screen.cursorPos().x;
  });
  screen.pushText("\xE6\x97\xA5\xE6\x9C\xAC");  // past the 8 cells there are: the line scrolls
  screen.pushCallback([&] { cursorAfterScroll = screen.cursorPos().x; });
  screen.pushKey(kbEsc);
  TProgram::application->execView(d);
  TObject::destroy(d);
  EXPECT_EQ(shown, "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E  ");
  EXPECT_EQ(cursorAfterEnd, 2 + 1 + 6);
  EXPECT_EQ(cursorAfterScroll, 2 + 1 + 8);
}

TEST(InputLine, DataTransferUsesABufferOfMaxLen) {
  TInputLine line(TRect(0, 0, 10, 1), 6);
  EXPECT_EQ(line.dataSize(), 6);
  char in[6] = {'a', 'b', 'c', 'd', 'e', 'f'};  // no terminator within maxLen
  line.setData(in);
  EXPECT_EQ(line.data, "abcde");
  char out[6];
  // Filling the buffer first shows that getData writes the terminator itself: five characters and
  // a zero use all 6 bytes.
  std::memset(out, 'x', sizeof out);
  line.getData(out);
  EXPECT_STREQ(out, "abcde");
}

TEST_F(Widgets, StaticTextWrapsWordsBreaksLinesAndCentres) {
  auto* d = new TDialog(TRect(0, 0, 30, 10), "T");
  // The view is 12 cells wide. "one two three" would need 13, so the break comes before three; mid
  // is indented by (12 - 3) / 2 = 4; the 17 letters of the last word split into 12 and 5.
  d->insert(new TStaticText(TRect(1, 1, 13, 8), "one two three four\nfive\n\n\x03mid\nsixseveneightnine"));
  std::vector<std::string> rows;
  screen.pushCallback([&] {
    for (int y = 0; y < 7; ++y) rows.push_back(at(1, 1 + y, 12));
  });
  screen.pushKey(kbEsc);
  TProgram::application->execView(d);
  TObject::destroy(d);
  std::vector<std::string> expected = {"one two     ", "three four  ", "five        ", "            ",
                                       "    mid     ", "sixseveneigh", "tnine       "};
  EXPECT_EQ(rows, expected);
  // Wide characters wrap by their cells, and a word wider than the row is cut between characters.
  const std::string jp = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";
  std::vector<std::string> wide;
  // Eight cells hold four wide characters. Two words of 6 cells with a blank need 13 and go to two
  // rows, the run of 12 cells is cut after 8, and the centred word is indented by (8 - 6) / 2 = 1.
  for (const TTextRow& r : wrapStaticText(jp + " " + jp + "\n" + jp + jp + "\n\x03" + jp, 8))
    wide.push_back(std::string(static_cast<std::size_t>(r.indent), ' ') + r.text);
  EXPECT_EQ(wide,
            (std::vector<std::string>{jp, jp, jp + "\xE6\x97\xA5", "\xE6\x9C\xAC\xE8\xAA\x9E", " " + jp}));
}

TEST_F(Widgets, LabelFocusesItsLinkByHotLetter) {
  auto* d = new TDialog(TRect(0, 0, 40, 8), "T");
  auto* first = new TInputLine(TRect(10, 2, 30, 3), 20);
  auto* second = new TInputLine(TRect(10, 4, 30, 5), 20);
  d->insert(first);
  d->insert(new TLabel(TRect(2, 2, 9, 3), "~F~irst", first));
  d->insert(second);
  auto* secondLabel = new TLabel(TRect(2, 4, 9, 5), "~S~econd", second);
  d->insert(secondLabel);
  d->selectNext(false);
  bool secondFocused = false;
  bool lit = false;
  screen.pushKey(kbAltS);
  screen.pushText("x");
  screen.pushCallback([&] {
    secondFocused = (second->state & sfFocused) != 0;
    lit = secondLabel->light;
  });
  screen.pushKey(kbEsc);
  TProgram::application->execView(d);
  EXPECT_TRUE(secondFocused);
  EXPECT_TRUE(lit);  // the label of the focused view is highlighted
  EXPECT_EQ(second->data, "x");
  EXPECT_EQ(first->data, "");
  TObject::destroy(d);
}

TEST(History, ListsAreSharedByIdNewestFirstWithoutDuplicates) {
  clearHistory();
  historyAdd(101, "a.log");
  historyAdd(101, "b.log");
  historyAdd(7, "other");
  historyAdd(101, "a.log");  // moves to the front
  historyAdd(101, "");       // ignored
  EXPECT_EQ(historyCount(101), 2);
  EXPECT_EQ(historyStr(101, 0), "a.log");
  EXPECT_EQ(historyStr(101, 1), "b.log");
  EXPECT_EQ(historyStr(101, 2), "");
  EXPECT_EQ(historyCount(7), 1);
  EXPECT_EQ(historyCount(8), 0);
  clearHistory();
}

TEST_F(Widgets, HistoryRecordsOnPressAndOffersItsEntries) {
  clearHistory();
  auto make = [] {
    auto* d = new TDialog(TRect(0, 0, 50, 12), "T");
    auto* line = new TInputLine(TRect(2, 2, 30, 3), 40);
    d->insert(line);
    d->insert(new THistory(TRect(30, 2, 33, 3), line, 42));
    d->insert(new TButton(TRect(2, 8, 12, 10), "O~K~", cmOK, bfDefault));
    // The button was inserted last; moving the selection on lets the typed text reach the input
    // line.
    d->selectNext(false);
    return std::pair{d, line};
  };
  auto [d1, l1] = make();
  screen.pushText("first");
  screen.pushKey(kbEnter);
  EXPECT_EQ(TProgram::application->execView(d1), cmOK);
  TObject::destroy(d1);
  EXPECT_EQ(historyCount(42), 1);
  EXPECT_EQ(historyStr(42, 0), "first");

  // A second dialog of the same id: Down opens the list, Enter takes the entry.
  auto [d2, l2] = make();
  screen.pushText("second");
  // Down stores the current text first, so the list holds second, then first. The older entry gets
  // the focus, and Enter puts first into the line.
  screen.pushKey(kbDown);
  screen.pushKey(kbEnter);  // the list focuses the entry before the current text
  std::string chosen;
  screen.pushCallback([&, line = l2] { chosen = line->data; });
  screen.pushKey(kbEsc);
  TProgram::application->execView(d2);
  TObject::destroy(d2);
  EXPECT_EQ(chosen, "first");
  // The entry made when the list opened stays although Esc cancelled the dialog.
  EXPECT_EQ(historyStr(42, 0), "second");
  clearHistory();
}

}  // namespace

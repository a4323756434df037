#include "viewer/help_dialog.h"

#include <string>
#include <vector>

#include "viewer/help_scramble.h"
#include "viewer_screen.h"

namespace mura {
namespace {

// The dialog stands at (15,4)-(65,20) on the desktop, which begins on screen row 1; its page area
// (5,5)-(45,10) is screen columns 20 to 59, rows 10 to 14.
class HelpDialogTest : public testing::ViewerScreen {
 protected:
  void writeHelp(const std::vector<std::string>& pages) {
    std::string file;
    for (const std::string& p : pages) file += help::scramblePage(p) + static_cast<char>(help::separator);
    folder.writeFile(helpFileName, file);
  }
  std::string pageArea() const {
    std::string s;
    for (int y = 10; y < 15; ++y) s += text(20, y, 40);
    return s;
  }
  static std::string area(const std::string& firstRow) {
    std::string s = firstRow;
    s.resize(200, ' ');
    return s;
  }
  // Runs the Help window through the steps queued so far, then Esc; returns the command that ended it.
  ushort run(bool thenEsc = true) {
    if (thenEsc) screen->pushKey(kbEsc);
    TView* d = app->validView(new THelpDialog());
    EXPECT_NE(d, nullptr);
    const ushort result = TProgram::deskTop->execView(d);
    TObject::destroy(d);
    return result;
  }
  static TButton* focusedButton() {
    TButton* b = nullptr;
    topGroup()->forEach([&](TView* v) {
      if (v->getState(sfFocused) && dynamic_cast<TButton*>(v)) b = dynamic_cast<TButton*>(v);
    });
    return b;
  }
};

TEST_F(HelpDialogTest, PagesThroughTheFileThenABlankPageThenFromTheStart) {
  writeHelp({"First page.", "Second page."});
  std::vector<std::string> seen;
  later([&] {
    EXPECT_NE(row(5).find("MURA"), std::string::npos);
    EXPECT_EQ(text(20, 7, 40), "For more information about MURA, press M");
    EXPECT_EQ(text(20, 8, 9), "for MORE ");
    EXPECT_EQ(pageArea(), area(""));
    ASSERT_NE(focusedButton(), nullptr);
    EXPECT_EQ(focusedButton()->title, "~D~one");
  });
  for (int i = 0; i < 4; ++i) {
    screen->pushText("m");
    later([&] { seen.push_back(pageArea()); });
  }
  run();
  EXPECT_EQ(seen, (std::vector<std::string>{area("First page."), area("Second page."), area(""),
                                            area("First page.")}));
  EXPECT_TRUE(notices.messages.empty());
}

TEST_F(HelpDialogTest, AlongPageIsShownInTwoParts) {
  std::string longPage;
  for (int i = 0; i < 40; ++i) longPage += "word" + std::to_string(i % 10) + "XY ";  // 320 bytes
  writeHelp({longPage, "Last."});
  auto* d = new THelpDialog();
  d->showNextPage();
  EXPECT_EQ(std::string(d->page()), longPage.substr(0, 255));
  d->showNextPage();
  EXPECT_EQ(std::string(d->page()), longPage.substr(255));
  d->showNextPage();
  EXPECT_EQ(std::string(d->page()), "Last.");
  TObject::destroy(d);
}

TEST_F(HelpDialogTest, ButtonsAndKeys) {
  writeHelp({"Page one."});
  // Enter on Done (which has the focus) ends the dialog; More is the default button.
  screen->pushKey(kbEnter);
  EXPECT_EQ(run(false), cmOK);
  // Alt-M and a click on More show the next page.
  std::vector<std::string> seen;
  screen->pushKey(kbAltM);
  later([&] { seen.push_back(pageArea()); });
  screen->pushMouse({15 + 30, 5 + 12});
  later([&] { seen.push_back(pageArea()); });
  EXPECT_EQ(run(), cmCancel);
  EXPECT_EQ(seen, (std::vector<std::string>{area("Page one."), area("")}));
}

TEST_F(HelpDialogTest, MissingHelpFileSaysSoAndOpensAnEmptyDialog) {
  later([&] {
    EXPECT_NE(row(5).find("MURA"), std::string::npos);
    EXPECT_EQ(focusedButton(), nullptr);
    EXPECT_EQ(row(17).find("Done"), std::string::npos);
  });
  EXPECT_EQ(run(), cmCancel);
  ASSERT_EQ(notices.messages.size(), 1u);
  EXPECT_EQ(notices.messages[0].text, "\x03Help not available");
  EXPECT_EQ(notices.messages[0].kind, NoticeKind::warning);
  EXPECT_EQ(notices.messages[0].buttons, buttonOk);
}

}  // namespace
}  // namespace mura

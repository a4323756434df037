#include "viewer/text_viewer.h"

#include "tv/platform/text_units.h"

#include <algorithm>
#include <string>
#include <vector>

#include "viewer_screen.h"

namespace mura {
namespace {

// On an 80 by 25 screen the viewer's dialog covers rows 1 to 23; its text rows are screen rows 2 to
// 22 from column 1, 78 columns wide, and the indicator stands at column 7 of row 23.
constexpr int firstRow = 2;
constexpr int textRows = 21;
constexpr int viewWidth = 78;

class TextViewerTest : public testing::ViewerScreen {
 protected:
  std::string shown(int r) const { return text(1, firstRow + r, viewWidth); }
  // The text followed by blanks to the view's width (in cells).
  static std::string padded(std::string s) {
    s.append(static_cast<std::size_t>(std::max(0, viewWidth - ::textWidth(s))), ' ');
    return s;
  }
  std::vector<std::string> page() const {
    std::vector<std::string> p;
    for (int r = 0; r < textRows; ++r) p.push_back(shown(r));
    return p;
  }
  std::string indicator(int len) const { return text(7, 23, len); }
  // Looks at the screen (and may scroll) while the viewer is open.
  void check(std::function<void(TTextFileScroller&)> f) {
    later([f] {
      TTextFileScroller* s = find<TTextFileScroller>(topGroup());
      ASSERT_NE(s, nullptr);
      f(*s);
    });
  }
  // Runs the viewer through the steps queued so far, then closes it with Esc.
  bool view(const std::string& name, bool deleteFile = false) {
    screen->pushKey(kbEsc);
    return viewTextFile(name, "REPORT", deleteFile);
  }
  static void scrollTo(TTextFileScroller& s, int x, int y) {
    s.scrollTo(x, y);
    s.drawView();
  }
  // n numbered lines of the given length (line feed not counted).
  static std::string numberedLines(int n, int length) {
    std::string out;
    for (int i = 0; i < n; ++i) {
      std::string line = "line " + std::to_string(i);
      line.resize(static_cast<std::size_t>(length), '.');
      out += line + "\n";
    }
    return out;
  }
};

TEST_F(TextViewerTest, ShowsTheFileTheIndicatorAndTheTitle) {
  folder.writeFile("r.txt", "alpha\r\nbeta\r\n\r\n\rgamma\r\n");
  check([&](TTextFileScroller& s) {
    EXPECT_EQ(shown(0), padded("alpha"));
    EXPECT_EQ(shown(1), padded("beta"));
    EXPECT_EQ(shown(2), padded(""));
    EXPECT_EQ(shown(3), padded("gamma"));  // a line that begins with a carriage return
    EXPECT_EQ(shown(4), padded(""));
    EXPECT_EQ(s.rowCount(), 5);
    EXPECT_EQ(indicator(3), "4:0");
    EXPECT_NE(row(1).find("REPORT"), std::string::npos);
    EXPECT_EQ(s.helpCtx, 102);
  });
  EXPECT_TRUE(view("r.txt"));
  EXPECT_EQ(notices.busyTexts, std::vector<std::string>{"Loading"});
  EXPECT_FALSE(notices.busyOpen);
  EXPECT_TRUE(folder.exists("r.txt"));
}

TEST_F(TextViewerTest, EmptyFileAndFileWithoutFinalLineFeed) {
  folder.writeFile("empty", "");
  check([&](TTextFileScroller& s) {
    EXPECT_EQ(shown(0), padded(""));
    EXPECT_EQ(s.rowCount(), 1);
    EXPECT_EQ(indicator(3), "0:0");
  });
  EXPECT_TRUE(view("empty"));
  // A blank line of a file with bare line feeds is a blank row of its own.
  folder.writeFile("bare", "one\n\ntwo\n");
  check([&](TTextFileScroller& s) {
    EXPECT_EQ(shown(1), padded(""));
    EXPECT_EQ(shown(2), padded("two"));
    EXPECT_EQ(s.rowCount(), 4);
  });
  EXPECT_TRUE(view("bare"));
  folder.writeFile("open", "one\ntwo");
  check([&](TTextFileScroller& s) {
    EXPECT_EQ(shown(1), padded("two"));
    EXPECT_EQ(s.rowCount(), 2);
    EXPECT_EQ(indicator(3), "1:0");
  });
  EXPECT_TRUE(view("open"));
}

TEST_F(TextViewerTest, LongLinesContinueInTheNextRow) {
  std::string line200;
  for (int i = 0; i < 200; ++i) line200 += static_cast<char>('A' + i % 26);
  const std::string line133(133, 'x');
  const std::string utf8Line = [] {
    std::string s;
    for (int i = 0; i < 140; ++i) s += "\xC3\xA9";  // é: one cell each
    return s;
  }();
  folder.writeFile("long", line200 + "\n" + line133 + "\r\nnext\n" + utf8Line + "\nend\n");
  check([&](TTextFileScroller& s) {
    EXPECT_EQ(shown(0), line200.substr(0, 78));
    EXPECT_EQ(shown(1), padded(line200.substr(133)));  // the remaining 67
    EXPECT_EQ(shown(2), line133.substr(0, 78));
    EXPECT_EQ(shown(3), padded("next"));  // a line of exactly 133 takes one row
    std::string rest;
    for (int i = 0; i < 7; ++i) rest += "\xC3\xA9";
    EXPECT_EQ(shown(5), padded(rest));
    EXPECT_EQ(shown(6), padded("end"));
    EXPECT_EQ(s.rowCount(), 8);
    // Scrolled right as far as it goes, the 133rd character is in the last column.
    scrollTo(s, 1000, 0);
    EXPECT_EQ(s.delta.x, 133 - 78);
    EXPECT_EQ(shown(0), line200.substr(55, 78));
    EXPECT_EQ(shown(1), padded(line200.substr(133 + 55)));
    EXPECT_EQ(indicator(4), "5:55");
  });
  EXPECT_TRUE(view("long"));
}

TEST_F(TextViewerTest, ControlAndInvalidBytesAreShownEscapedAndWideCharactersTakeTwoCells) {
  folder.writeFile("ctl", std::string("a\x01"
                                      "b\tc\x1b[2Jd\x7f\xff",
                                      12) +
                              "\n\xE6\x97\xA5\xE6\x9C\xAC|\n");
  check([&](TTextFileScroller&) {
    EXPECT_EQ(shown(0).substr(0, 26), "a%01b%09c%1B[2Jd%7F%FF    ");
    // The escapes stand out from the text in their own colour.
    EXPECT_NE(cell(2, firstRow).attr, cell(1, firstRow).attr);
    EXPECT_EQ(cell(2, firstRow).attr, cell(6, firstRow).attr);
    EXPECT_EQ(shown(1).substr(0, 8), "\u65E5\u672C| ");
    EXPECT_EQ(cell(5, firstRow + 1).ch, U'|');
  });
  EXPECT_TRUE(view("ctl"));
}

TEST_F(TextViewerTest, ScrollingPastTheBufferAndBackShowsTheSameText) {
  // 1000 lines of 40 bytes: 41000 bytes, so line 500 lies far past the first 16000.
  folder.writeFile("big", numberedLines(1000, 40));
  std::vector<std::string> top;
  check([&](TTextFileScroller& s) {
    top = page();
    EXPECT_EQ(shown(0).substr(0, 7), "line 0.");
    scrollTo(s, 0, 500);
    EXPECT_EQ(shown(0).substr(0, 9), "line 500.");
    EXPECT_EQ(indicator(4), "521:");
    scrollTo(s, 0, 300);  // backwards across a slide of the buffer
    EXPECT_EQ(shown(0).substr(0, 9), "line 300.");
    EXPECT_EQ(shown(20).substr(0, 9), "line 320.");
  });
  for (int i = 0; i < 5; ++i) screen->pushKey(kbUp);
  check([&](TTextFileScroller&) { EXPECT_EQ(shown(0).substr(0, 9), "line 295."); });
  screen->pushKey(kbCtrlPgDn);
  check([&](TTextFileScroller& s) {
    EXPECT_EQ(s.delta.y, 1001 - textRows);
    EXPECT_EQ(shown(19).substr(0, 9), "line 999.");
    EXPECT_EQ(shown(20), padded(""));
    EXPECT_EQ(indicator(5), "1000:");
  });
  screen->pushKey(kbCtrlPgUp);
  check([&](TTextFileScroller&) { EXPECT_EQ(page(), top); });
  EXPECT_TRUE(view("big"));
}

TEST_F(TextViewerTest, FilesEndingAtTheBufferEdgeEndCleanly) {
  // 80-byte lines: 200 of them fill exactly 16000 bytes, 300 fill 24000.
  for (int lines : {200, 300}) {
    const std::string content = numberedLines(lines, 79);
    ASSERT_EQ(content.size() % 8000, 0u);
    folder.writeFile("edge", content);
    check([&](TTextFileScroller& s) {
      scrollTo(s, 0, 100000);
      EXPECT_EQ(shown(19).substr(0, 9), "line " + std::to_string(lines - 1) + ".") << lines;
      EXPECT_EQ(shown(20), padded("")) << lines;
      EXPECT_EQ(s.lineNumber(), lines) << lines;
      scrollTo(s, 0, 0);
      EXPECT_EQ(shown(0).substr(0, 7), "line 0.") << lines;
    });
    EXPECT_TRUE(view("edge"));
  }
  // The same size without the final line feed.
  std::string content = numberedLines(200, 79);
  content.back() = 'z';
  folder.writeFile("edge", content);
  check([&](TTextFileScroller& s) {
    scrollTo(s, 0, 100000);
    EXPECT_EQ(shown(20).substr(0, 9), "line 199.");
    EXPECT_EQ(shown(20).substr(78 - 1, 1), ".");
    EXPECT_EQ(s.rowCount(), 200);
  });
  EXPECT_TRUE(view("edge"));
}

TEST_F(TextViewerTest, CountsFarMoreThan32766Lines) {
  folder.writeFile("many", numberedLines(40000, 12));
  check([&](TTextFileScroller& s) {
    EXPECT_EQ(s.rowCount(), 40001);
    EXPECT_EQ(s.vScrollBar->maxVal, 40001 - textRows);
    scrollTo(s, 0, 40001 - textRows);
    EXPECT_EQ(shown(19).substr(0, 11), "line 39999.");
    EXPECT_EQ(indicator(6), "40000:");
    scrollTo(s, 0, 33000);
    EXPECT_EQ(shown(0).substr(0, 11), "line 33000.");
  });
  EXPECT_TRUE(view("many"));
}

TEST_F(TextViewerTest, FillsTheDesktopAtEverySizeOfTheTerminal) {
  folder.writeFile("r.txt", numberedLines(100, 130));
  struct Size {
    int width, height;
  } sizes[] = {{132, 43}, {200, 60}, {80, 25}};
  for (const Size sz : sizes) {
    later([this, sz] { screen->resize(sz.width, sz.height); });
    check([&, sz](TTextFileScroller& s) {
      SCOPED_TRACE(std::to_string(sz.width) + "x" + std::to_string(sz.height));
      EXPECT_EQ(topGroup()->getBounds(), TRect(0, 0, sz.width, sz.height - 2));
      EXPECT_EQ(s.size, (TPoint{sz.width - 2, sz.height - 4}));
      // The last text row holds its line, and the indicator is in the bottom frame line.
      const int lastRow = sz.height - 4;
      const std::string line = "line " + std::to_string(lastRow - 1);
      EXPECT_EQ(text(1, lastRow + 1, static_cast<int>(line.size())), line);
      EXPECT_EQ(text(7, sz.height - 2, 1 + static_cast<int>(std::to_string(lastRow).size())),
                std::to_string(lastRow) + ":");
      EXPECT_EQ(text(std::min(sz.width - 2, 130), 2, 1), ".");  // the line's end, or the view's
    });
  }
  EXPECT_TRUE(view("r.txt"));
}

TEST_F(TextViewerTest, FindsAndMarksATextOnALaterPageThenTheNextOne) {
  std::string text = numberedLines(60, 20);
  text += "  the Graph menu\n" + numberedLines(10, 20) + std::string(100, '-') + "graph\n" +
          numberedLines(30, 20);
  folder.writeFile("r.txt", text);
  screen->pushText("/");
  screen->pushText("GRAPH");  // into the prompt, then Enter
  screen->pushKey(kbEnter);
  check([&](TTextFileScroller& s) {
    ASSERT_TRUE(s.match());
    EXPECT_EQ(s.match()->row, 60);
    EXPECT_EQ(s.delta.y, 60);  // brought to the top row
    EXPECT_EQ(shown(0).substr(0, 16), "  the Graph menu");
    EXPECT_EQ(screen->cell(1 + 6, firstRow).attr, s.getColor(3) & 0xFF);
    EXPECT_EQ(screen->cell(1 + 10, firstRow).attr, s.getColor(3) & 0xFF);
    EXPECT_EQ(screen->cell(1 + 11, firstRow).attr, s.getColor(1) & 0xFF);
  });
  screen->pushText("n");
  check([&](TTextFileScroller& s) {
    // On the same page, far to the right: the view moves sideways so that the match ends at its edge.
    ASSERT_TRUE(s.match());
    EXPECT_EQ(s.match()->row, 71);
    EXPECT_EQ(s.match()->column, 100);
    EXPECT_EQ(s.delta.y, 60);
    EXPECT_EQ(s.delta.x, 105 - viewWidth);
    EXPECT_EQ(shown(11).substr(viewWidth - 6), "-graph");
  });
  screen->pushKey(kbF3);
  check([&](TTextFileScroller& s) {
    EXPECT_EQ(s.match()->row, 71);  // nothing further: the match stays
    EXPECT_EQ(notices.texts(), std::vector<std::string>{"\x03Search string not found"});
  });
  EXPECT_TRUE(view("r.txt"));
}

TEST_F(TextViewerTest, EndGoesToTheEndOfTheLineAndCtrlEndToTheEndOfTheText) {
  folder.writeFile("r.txt", numberedLines(100, 120));
  const struct {
    std::vector<ushort> keys;
    TPoint delta;
  } cases[] = {
      {{kbEnd}, {133 - viewWidth, 0}},
      {{kbCtrlEnd}, {0, 101 - textRows}},
      {{kbCtrlEnd, kbEnd, kbCtrlHome}, {133 - viewWidth, 0}},
      {{kbEnd, kbHome}, {0, 0}},
  };
  for (const auto& c : cases) {
    for (ushort k : c.keys) screen->pushKey(k);
    TPoint delta;
    check([&](TTextFileScroller& s) { delta = s.delta; });
    EXPECT_TRUE(view("r.txt"));
    EXPECT_EQ(delta, c.delta);
  }
}

TEST_F(TextViewerTest, MissingFileSaysSoAndShowsAnEmptyViewer) {
  check([&](TTextFileScroller& s) {
    EXPECT_FALSE(s.hasText());
    EXPECT_EQ(shown(0), padded(""));
    EXPECT_EQ(indicator(3), "0:0");
  });
  EXPECT_TRUE(view("absent.txt"));
  ASSERT_EQ(notices.messages.size(), 1u);
  EXPECT_EQ(notices.messages[0].text, "\x03Unable to open file");
  EXPECT_EQ(notices.messages[0].kind, NoticeKind::error);
  EXPECT_EQ(notices.messages[0].buttons, buttonOk);
}

TEST_F(TextViewerTest, DeletesTheFileWhenAsked) {
  folder.writeFile("logsum.tmp", "report\n");
  check([&](TTextFileScroller&) { EXPECT_TRUE(folder.exists("logsum.tmp")); });
  EXPECT_TRUE(view("logsum.tmp", true));
  EXPECT_FALSE(folder.exists("logsum.tmp"));
}

TEST_F(TextViewerTest, RefusedViewerStillDeletesTheFile) {
  folder.writeFile("pathsum.tmp", "report\n");
  TVMemMgr::setExhaustedForTesting(true);
  const bool shownViewer = viewTextFile("pathsum.tmp", "REPORT", true);
  TVMemMgr::setExhaustedForTesting(false);
  EXPECT_FALSE(shownViewer);
  EXPECT_FALSE(folder.exists("pathsum.tmp"));
}

}  // namespace
}  // namespace mura

namespace mura {
namespace {

TEST(TextViewerTinyScreen, OpensAndScrollsWithoutFailing) {
  testing::TempDir folder;
  testing::CurrentDirectoryScope here(folder.path());
  testing::RecordingNotices notices;
  for (auto [w, h] : {std::pair{12, 4}, {3, 3}, {1, 1}}) {
    auto backend = std::make_unique<THeadlessBackend>(w, h);
    THeadlessBackend* screen = backend.get();
    TBackend::install(std::move(backend));
    auto* app = new TApplication();
    folder.writeFile("r.txt", std::string(300, 'x') + "\nshort\n");
    for (ushort k : {kbDown, kbCtrlPgDn, kbEnd, kbRight, kbPgUp}) screen->pushKey(k);
    screen->pushKey(kbEsc);
    EXPECT_TRUE(viewTextFile("r.txt", "R", false));
    TObject::destroy(app);
  }
}

}  // namespace
}  // namespace mura

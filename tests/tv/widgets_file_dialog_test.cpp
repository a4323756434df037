/*
 * Drives the file-open dialog with queued keystrokes over a small temporary folder tree and checks
 * what it lists, where it moves and which name it returns. The fixture builds the tree before a
 * test creates its dialog. Most tests queue text, keys and callbacks first and then call execView,
 * which works through them until a key ends the dialog. The callbacks save what has to be seen
 * midway; the final state is read from the dialog before it is destroyed.
 */
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "widgets_fixture.h"

namespace {

using mura::testing::CurrentDirectoryScope;
using mura::testing::TempDir;

class FileDialog : public WidgetScreen {
 protected:
  FileDialog() : cwd(dir.path()) {
    dir.writeFile("MURAC.LOG", "c");
    dir.writeFile("murad.log", "d");
    // Two characters stand where "?" takes one, so the listing must leave this file out.
    dir.writeFile("muraxx.log", "no");
    dir.writeFile("other.txt", "no");
    dir.writeFile("sub/MURAE.LOG", "e");
    dir.writeFile("sub/deeper/x.txt", "");
  }

  TFileDialog* make() {
    return new TFileDialog("mura?.log", "Choose a MURA Log", "~N~ame", fdOpenButton, 101);
  }

  static std::vector<std::string> names(TFileDialog* d) {
    std::vector<std::string> out;
    char buf[300];
    for (int i = 0; i < d->fileListView->range; ++i) {
      // 299 leaves the last byte of buf for the terminating NUL.
      d->fileListView->getText(buf, i, 299);
      out.emplace_back(buf);
    }
    return out;
  }

  std::string real(const std::string& relative) const {
    // Given a null buffer, realpath allocates the result, which is freed here once copied. An
    // empty relative yields the root with a trailing slash, the form d->directory has.
    char* p = ::realpath(dir.path().c_str(), nullptr);
    std::string root = p;
    std::free(p);
    return root + "/" + relative;
  }

  // cwd is built from dir.path(), so dir has to be declared first; it is then also destroyed last.
  TempDir dir;
  CurrentDirectoryScope cwd;
};

TEST_F(FileDialog, ListsMatchingFilesOfAnyCaseThenFoldersThenParent) {
  TFileDialog* d = make();
  EXPECT_EQ(names(d), (std::vector<std::string>{"MURAC.LOG", "murad.log", "sub/", "../"}));
  EXPECT_EQ(d->directory, real(""));
  EXPECT_EQ(d->fileNameLine->data, "mura?.log");
  TObject::destroy(d);
}

TEST_F(FileDialog, TypedNameEndsTheDialogWithItsFullPath) {
  struct Case {
    const char* typed;
    std::string expected;
  } cases[] = {
      {"murad.log", "murad.log"},
      {"missing.log", "missing.log"},  // the caller checks that it exists
      {"murac", "murac.log"},          // a bare name takes the wildcard's extension
      {"sub/MURAE.LOG", "sub/MURAE.LOG"},
      {"sub/../MURAC.LOG", "MURAC.LOG"},
  };
  for (const Case& c : cases) {
    TFileDialog* d = make();
    screen.pushText(c.typed);
    screen.pushKey(kbEnter);
    ushort result = TProgram::application->execView(d);
    EXPECT_EQ(result, cmFileOpen) << c.typed;
    // Typing murac gives murac.log although the disk holds MURAC.LOG: the typed case is kept.
    EXPECT_EQ(d->fileName(), real(c.expected));
    char buf[MAXPATH];
    d->getFileName(buf);
    EXPECT_EQ(std::string(buf), real(c.expected));
    TObject::destroy(d);
  }
}

// Enter on a folder or a wildcard must leave the dialog running, or execView would return before
// Esc with another command. deeper/ is listed under mura?.log too, so the wildcard filters files
// but not folders.
TEST_F(FileDialog, TypingAFolderOrWildcardMovesInsteadOfEnding) {
  TFileDialog* d = make();
  std::vector<std::string> inSub, allInSub;
  std::string infoRow;
  screen.pushText("sub");
  screen.pushKey(kbEnter);
  screen.pushCallback([&] { inSub = names(d); });
  screen.pushKey(kbShiftTab);  // back to the name line
  screen.pushText("*.*");
  screen.pushKey(kbEnter);
  screen.pushCallback([&] { allInSub = names(d); });
  screen.pushKey(kbEsc);
  EXPECT_EQ(TProgram::application->execView(d), cmCancel);
  EXPECT_EQ(inSub, (std::vector<std::string>{"MURAE.LOG", "deeper/", "../"}));
  EXPECT_EQ(allInSub, (std::vector<std::string>{"MURAE.LOG", "deeper/", "../"}));
  EXPECT_EQ(d->directory, real("sub/"));
  EXPECT_EQ(d->wildCard, "*.*");
  TObject::destroy(d);
}

TEST_F(FileDialog, ChoosingFoldersInTheListNavigatesAndChoosingAFileEnds) {
  TFileDialog* d = make();
  // Tab to the list: MURAC.LOG, murad.log, sub/, ../ in two columns of eight rows.
  screen.pushKey(kbTab);
  // From item 0, two steps down reach item 2, sub/.
  screen.pushKey(kbDown);
  screen.pushKey(kbDown);
  screen.pushKey(kbEnter);  // sub/
  std::vector<std::string> inSub;
  screen.pushCallback([&] { inSub = names(d); });
  // No Esc is queued after this, because this Enter itself has to end the dialog.
  screen.pushKey(kbEnter);  // the first item there, MURAE.LOG
  EXPECT_EQ(TProgram::application->execView(d), cmFileOpen);
  EXPECT_EQ(inSub, (std::vector<std::string>{"MURAE.LOG", "deeper/", "../"}));
  EXPECT_EQ(d->fileName(), real("sub/MURAE.LOG"));
  TObject::destroy(d);
}

TEST_F(FileDialog, ParentEntryGoesUp) {
  TFileDialog* d = make();
  screen.pushText("sub/deeper/");
  screen.pushKey(kbEnter);
  screen.pushKey(kbEnd);  // ".." is the last entry
  screen.pushKey(kbSpace);
  std::string where;
  // Saved before Esc: one step up from sub/deeper/ must give sub/.
  screen.pushCallback([&] { where = d->directory; });
  screen.pushKey(kbEsc);
  TProgram::application->execView(d);
  EXPECT_EQ(where, real("sub/"));
  TObject::destroy(d);
}

TEST_F(FileDialog, BadFolderAndStrangeNamesAreHandledSafely) {
  dir.writeFile("mura\x1b.log", "");  // an escape byte, matched by "?"
  TFileDialog* d = make();
  std::vector<std::string> shown;
  bool rawControl = false;
  screen.pushCallback([&] {
    for (int y = 0; y < 25; ++y)
      for (int x = 0; x < 80; ++x)
        if (screen.cell(x, y).ch < 0x20) rawControl = true;
  });
  screen.pushText("nowhere/*.log");
  screen.pushKey(kbEnter);
  std::string box;
  // Runs while the error box is still open. The next Enter closes the box, and Esc then closes the
  // dialog.
  screen.pushCallback([&] {
    for (int y = 0; y < 25; ++y) box += screen.rowText(y);
  });
  screen.pushKey(kbEnter);  // the error box
  screen.pushKey(kbEsc);
  EXPECT_EQ(TProgram::application->execView(d), cmCancel);
  EXPECT_FALSE(rawControl);
  EXPECT_NE(box.find("Invalid drive or directory"), std::string::npos);
  EXPECT_EQ(d->directory, real(""));  // stayed
  TObject::destroy(d);
}

}  // namespace

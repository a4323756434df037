#include "viewer/help_dialog.h"

#include "store/files.h"
#include "store/notices.h"
#include "tv/controls/button.h"
#include "tv/controls/static_text.h"
#include "viewer/help_scramble.h"

namespace mura {

namespace {

TRect pageArea() {
  return TRect(5, 5, 5 + help::pageColumns, 5 + help::pageRows);
}

}  // namespace

THelpDialog::THelpDialog() : THelpDialog(TRect(15, 4, 65, 20), "MURA") {}

THelpDialog::THelpDialog(const TRect& bounds, std::string_view title) : TDialog(bounds, title) {
  if (!store::fileExists(helpFileName)) {
    notices().message("\x03Help not available", NoticeKind::warning, buttonOk);
    return;  // an empty dialog: Esc closes it
  }
  helpFile.open(helpFileName);
  if (!helpFile) return;
  // The page area stays blank until the first More.
  pageView = new TStaticText(pageArea(), "");
  insert(new TStaticText(TRect(5, 2, 45, 4), "For more information about MURA, press M for MORE"));
  auto* done = new TButton(TRect(13, 12, 21, 14), "~D~one", cmOK, bfNormal);
  insert(done);
  insert(new TButton(TRect(28, 12, 38, 14), "~M~ore", cmMore, bfDefault));
  done->select();
}

THelpDialog::~THelpDialog() {
  // The first page view is not inserted until the first More, so the group does not destroy it.
  if (pageView != nullptr && pageView->owner == nullptr) TObject::destroy(pageView);
}

void THelpDialog::shutDown() {
  if (pageView != nullptr && pageView->owner == nullptr) TObject::destroy(pageView);
  pageView = nullptr;  // an inserted one goes with the other subviews
  TDialog::shutDown();
}

void THelpDialog::handleEvent(TEvent& event) {
  TDialog::handleEvent(event);
  if (event.what == evCommand) {
    if (event.message.command == cmMore) showNextPage();
    clearEvent(event);
  }
}

void THelpDialog::showNextPage() {
  if (!helpFile.is_open()) return;
  if (pageView != nullptr) {
    if (pageView->owner != nullptr) remove(pageView);
    TObject::destroy(pageView);
    pageView = nullptr;
  }
  // The read that met the end of the file failed the stream: start again at page 1.
  if (helpFile.fail()) {
    helpFile.clear();
    helpFile.seekg(0);
  }
  helpFile.clear();
  help::readStoredPage(helpFile, pageText);
  help::unscrambleInPlace(pageText);
  pageView = new TStaticText(pageArea(), pageText);
  insert(pageView);
}

}  // namespace mura

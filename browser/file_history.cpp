// The one-file history of the log detail window: every logged change of the file of the focused
// change item, shown in the "Logged Changes" window while the log detail window is hidden.
#include <fstream>
#include <memory>
#include <new>
#include <optional>

#include "browser/browser_names.h"
#include "browser/change_list_viewer.h"
#include "browser/file_list_window.h"
#include "browser/history_path.h"
#include "browser/log_detail_window.h"
#include "store/notices.h"

void TLogDetailWindow::showFileHistory() {
  if (!list_) return;
  std::ofstream history(historyName_, std::ios::binary | std::ios::trunc);
  if (!history) return;  // no history file, no history: nothing to tell
  const std::string path = mura::historyPath(list_->itemText(list_->focused));
  {
    mura::BusyScope busy("Loading");
    // A reader of its own, so the window's reader keeps its place.
    std::unique_ptr<mura::LogReader> reader(new (std::nothrow) mura::LogReader(logName_));
    if (reader) reader->writeFileHistory(history, path);
    history.close();
  }
  setState(sfActive, true);
  hide();
  auto* window = new TFileListWindow(historyName_, "Logged Changes");
  if (TProgram::application->validView(window)) {
    TProgram::deskTop->execView(window);
    TObject::destroy(window);
  }
  show();
}

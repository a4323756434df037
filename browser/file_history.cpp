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
#include "reports/log_aliases.h"
#include "store/notices.h"
#include "store/temporary_file.h"

void TLogDetailWindow::showFileHistory() {
  if (!list_) return;
  // The history's own work file, gone when its window has closed.
  const auto historyFile = mura::store::TemporaryFile::create(mura::historyFileName);
  std::ofstream history;
  if (historyFile) history.open(historyFile.path(), std::ios::binary | std::ios::trunc);
  if (!history) return;  // no history file, no history: nothing to tell
  const std::string shown = mura::historyPath(list_->itemText(list_->focused));
  {
    mura::BusyScope busy("Loading");
    // A reader of its own, so the window's reader keeps its place.
    std::unique_ptr<mura::LogReader> reader(new (std::nothrow) mura::LogReader(logName_));
    // An item below an alias shows its directory's path: the log holds the alias.
    if (reader)
      reader->writeFileHistory(history, mura::LineEnd::crLf, mura::collapsedPath(reader->aliases(), shown));
    history.close();
  }
  setState(sfActive, true);
  hide();
  auto* window = new TFileListWindow(historyFile.path(), "Logged Changes");
  if (TProgram::application->validView(window)) {
    TProgram::deskTop->execView(window);
    TObject::destroy(window);
  }
  show();
}

#pragma once
// The record-by-record browser of one change log: a five-line header of the record's totals, the
// record's change items sorted by path, and buttons to move between records. It opens on the newest
// record. No record's items are held in memory: each record is written to a work file, sorted on
// disk into the change file (the log's name with extension REC) and listed from there.
//
// The window deletes the change file and the history file when it is destroyed; the work file
// "mura@@@.gr!" is left only after a record could not be read.
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "browser/browser_commands.h"
#include "reports/log_reader.h"
#include "reports/record_header.h"
#include "tv/tv.h"

class TChangeListViewer;

class TLogDetailWindow : public TDialog {
 public:
  static constexpr ushort helpContext = 1005;

  // Reads the newest record at once. When the reader cannot be made, the application is told it is
  // out of memory and the window is not valid, so the application refuses it.
  TLogDetailWindow(const TRect& bounds, const std::string& logName);
  ~TLogDetailWindow() override;

  void changeBounds(const TRect& bounds) override;
  void handleEvent(TEvent& event) override;
  bool valid(ushort command) override;

  virtual void loadRecord();
  virtual void nextRecord();
  virtual void previousRecord();
  virtual void gotoRecord();
  virtual void firstRecord();
  virtual void lastRecord();
  virtual void reloadList();
  virtual void showFileHistory();
  virtual void showHeader();

  // The record shown, 0 for the log's first.
  unsigned currentIndex() const { return current_; }
  unsigned recordCount() const { return count_; }
  // The change list, or none after a rebuild that failed.
  TChangeListViewer* changeList() const { return list_; }
  const std::string& changeFileName() const { return changeFileName_; }
  // The header's text as shown.
  const std::string& headerText() const { return headerText_; }

 private:
  void activateList();
  // Where the list and the buttons go in a window of the given extent.
  static TRect listArea(const TRect& extent);
  static TRect buttonArea(const TRect& extent, std::size_t i);
  // Makes the list on the change file and inserts it; none when memory is short.
  void makeList(const TRect& bounds);

  std::string logName_;
  std::string historyName_;
  std::string changeFileName_;
  std::unique_ptr<mura::LogReader> reader_;
  unsigned current_ = 0;
  unsigned count_ = 0;  // records of the log, from the reader's index
  std::unique_ptr<mura::RecordHeader> header_;
  TChangeListViewer* list_ = nullptr;  // subviews, owned by the window
  TScrollBar* hScrollBar_ = nullptr;
  TScrollBar* vScrollBar_ = nullptr;
  TStaticText* headerView_ = nullptr;
  std::array<TButton*, 6> buttons_{};
  bool hasListPlace_ = false;  // set once the window has made its list
  std::string headerText_;
  bool usable_ = true;
};

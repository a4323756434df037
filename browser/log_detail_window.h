#pragma once
// The record-by-record browser of one change log: a five-line header of the record's totals, the
// record's change items sorted by path, and buttons to move between records. It opens on the newest
// record. No record's items are held in memory: each record is written to a work file (after
// "mura@@@.gr!", in the current directory), sorted on disk into the change file (after the log's name
// with extension REC, beside the log) and listed from there. Both are the window's own, under names
// no other run shares, and go with it on every way out (store/temporary_file.h).
//
// The change files of the records shown last (the current one and the one before) stay on disk for
// the window's life, so going back to a record lists it again without reading and sorting it anew.
//
// The skip list beside the log is read once for the window, and again only when the file changes.
#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "browser/browser_commands.h"
#include "browser/skip_list.h"
#include "reports/log_reader.h"
#include "reports/record_header.h"
#include "store/temporary_file.h"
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
  // The least size of its layout: the row of buttons inside the frame, the header and one list row.
  void sizeLimits(TPoint& min, TPoint& max) override;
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
  // The skip list the change lists colour their items by.
  const mura::SkipList& skipList() const { return skipList_; }
  // The header's text as shown.
  const std::string& headerText() const { return headerText_; }

 private:
  void activateList();
  // Where the list and the buttons go in a window of the given extent.
  static TRect listArea(const TRect& extent);
  // The list's scroll bars: under it and to its right.
  static TRect hBarArea(const TRect& list);
  static TRect vBarArea(const TRect& list);
  static TRect buttonArea(const TRect& extent, std::size_t i);
  // Makes the list on the change file and inserts it; none when memory is short.
  void makeList(const TRect& bounds);
  // Takes the current record's change file and header from those kept; false when it is not kept.
  bool reuseSortedRecord();
  // Reads the current record and sorts it into a new change file; false when the reader cannot read
  // it (the list then keeps what it shows).
  bool sortRecord();

  // A record's sorted change file and its header texts.
  struct SortedRecord {
    unsigned record = 0;
    mura::RecordHeader header;
    mura::store::TemporaryFile file;
  };
  static constexpr std::size_t keptRecords = 2;

  std::string logName_;
  std::deque<SortedRecord> sorted_;  // the last shown first
  std::string changeFileName_;       // the one the list shows
  mura::SkipList skipList_;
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

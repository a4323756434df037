#include "browser/log_detail_window.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <new>
#include <optional>
#include <sstream>

#include "browser/browser_names.h"
#include "browser/change_list_viewer.h"
#include "browser/record_header_text.h"
#include "reports/external_sort.h"
#include "store/files.h"
#include "store/memory.h"
#include "store/notices.h"

namespace {

constexpr char busyText[] = "Loading";
constexpr int sortKeyColumn = 6;  // the attribute field and its blank come before the path
constexpr char sortAscending = 'A';

// The record number typed in the Goto box: leading blanks, an optional sign and the digits that
// follow; any other text reads as 0.
long recordNumberOf(const char* text) {
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  long n = 0;
  for (; std::isdigit(static_cast<unsigned char>(*p)) && n < 1000000; ++p) n = n * 10 + (*p - '0');
  return negative ? -n : n;
}

}  // namespace

TLogDetailWindow::TLogDetailWindow(const TRect& bounds, const std::string& logName)
    : TDialog(bounds, logName), logName_(logName), skipList_(mura::withExtension(logName, "PSK")) {
  helpCtx = helpContext;
  reader_.reset(new (std::nothrow) mura::LogReader(logName_));
  if (!reader_) {
    usable_ = false;
    TProgram::application->outOfMemory();
    return;
  }
  if (reader_->recordCount() == 0) {
    // An analysis was started on this log but never finished a record: there is nothing to browse.
    usable_ = false;
    messageBox("\x03No record in this log yet", mfInformation | mfOKButton);
    return;
  }
  // A saturated head count (65535) stands for as many records as the body holds.
  count_ = static_cast<unsigned>(reader_->index().size());
  lastRecord();

  // The window grows with the desktop as a plain window does: the list takes the room, the buttons
  // keep to the bottom and the header is written again for the new width.
  growMode = gfGrowAll | gfGrowRel;
  const TRect extent = getExtent();
  const TRect listBounds = listArea(extent);
  hScrollBar_ = new TScrollBar(hBarArea(listBounds));
  vScrollBar_ = new TScrollBar(vBarArea(listBounds));
  insert(hScrollBar_);
  insert(vScrollBar_);
  hasListPlace_ = true;
  makeList(listBounds);

  static constexpr struct {
    const char* title;
    ushort command;
  } buttons[] = {{"~B~ack", cmPrevRecord},   {"~N~ext", cmNextRecord}, {"~G~oto", cmGotoRecord},
                 {"~F~irst", cmFirstRecord}, {"~L~ast", cmLastRecord}, {"~C~ancel", cmCancel}};
  for (std::size_t i = 0; i < std::size(buttons); ++i) {
    buttons_[i] = new TButton(buttonArea(extent, i), buttons[i].title, buttons[i].command, bfNormal);
    insert(buttons_[i]);
  }

  selectNext(false);
  showHeader();
  activateList();
}

TRect TLogDetailWindow::listArea(const TRect& extent) {
  // Never of negative size, in a window squeezed by a tiny terminal.
  const TPoint a{extent.a.x + 3, extent.a.y + 8};
  return TRect(a.x, a.y, std::max(a.x, extent.b.x - 3), std::max(a.y, extent.b.y - 5));
}

TRect TLogDetailWindow::hBarArea(const TRect& list) {
  return TRect(list.a.x, list.b.y, list.b.x, list.b.y + 1);
}

TRect TLogDetailWindow::vBarArea(const TRect& list) {
  return TRect(list.b.x, list.a.y, list.b.x + 1, list.b.y);
}

TRect TLogDetailWindow::buttonArea(const TRect& extent, std::size_t i) {
  // A row of six buttons 8 wide about the middle of the area below the list; a wider gap before
  // Cancel.
  static constexpr int lefts[] = {-39, -27, -15, -3, 9, 25};
  const int mid = (extent.a.x + 4 + extent.b.x) / 2;
  const int top = extent.b.y - 3;
  return TRect(mid + lefts[i], top, mid + lefts[i] + 8, top + 2);
}

void TLogDetailWindow::sizeLimits(TPoint& min, TPoint& max) {
  TDialog::sizeLimits(min, max);
  min = {76, 14};
}

void TLogDetailWindow::changeBounds(const TRect& bounds) {
  lock();
  TDialog::changeBounds(bounds);
  // Placed anew rather than moved by the change: a terminal smaller than the window squeezes the
  // list to nothing, and moving its edges back would not give its place again.
  const TRect extent = getExtent();
  TRect list = listArea(extent);
  TRect bar = hBarArea(list);
  if (hScrollBar_) hScrollBar_->locate(bar);
  bar = vBarArea(list);
  if (vScrollBar_) vScrollBar_->locate(bar);
  if (list_) list_->locate(list);
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    TRect r = buttonArea(extent, i);
    if (buttons_[i]) buttons_[i]->locate(r);
  }
  if (headerView_) showHeader();
  unlock();
}

// The subviews are shut down first, so the list has closed the change file before it goes.
TLogDetailWindow::~TLogDetailWindow() = default;

bool TLogDetailWindow::valid(ushort command) {
  if (command == cmValid && !usable_) return false;
  return TDialog::valid(command);
}

void TLogDetailWindow::handleEvent(TEvent& event) {
  TDialog::handleEvent(event);
  if (event.what == evBroadcast && event.message.command == cmListItemSelected) {
    if (list_ && event.message.infoPtr == list_) showFileHistory();
    clearEvent(event);
    return;
  }
  if (event.what != evCommand) return;
  switch (event.message.command) {
    case cmNextRecord:
    case cmPrevRecord:
    case cmGotoRecord:
      lock();
      if (event.message.command == cmNextRecord)
        nextRecord();
      else if (event.message.command == cmPrevRecord)
        previousRecord();
      else
        gotoRecord();
      showHeader();
      activateList();
      unlock();
      clearEvent(event);
      break;
    case cmFirstRecord:
    case cmLastRecord:
      if (event.message.command == cmFirstRecord)
        firstRecord();
      else
        lastRecord();
      showHeader();
      activateList();
      clearEvent(event);
      break;
    default:
      break;
  }
}

void TLogDetailWindow::activateList() {
  if (list_) list_->setState(sfActive, true);
}

void TLogDetailWindow::nextRecord() {
  if (current_ + 1 < recordCount()) {
    ++current_;
    loadRecord();
  }
}

void TLogDetailWindow::previousRecord() {
  if (current_ > 0) {
    --current_;
    loadRecord();
  }
}

void TLogDetailWindow::firstRecord() {
  if (current_ > 0) {
    current_ = 0;
    loadRecord();
  }
}

void TLogDetailWindow::lastRecord() {
  const unsigned last = recordCount() - 1;
  if (last == 0) {
    messageBox("\x03No prior data to compare", mfInformation | mfOKButton);
    current_ = 0;
    loadRecord();
  } else if (current_ != last) {
    current_ = last;
    loadRecord();
  }
}

void TLogDetailWindow::gotoRecord() {
  TRect r(0, 0, 28, 8);
  r.move((TProgram::deskTop->size.x - 28) / 2, (TProgram::deskTop->size.y - 8) / 2);
  char text[8] = "";
  if (inputBoxRect(r, "Chooose Record", "Record Number: ", text, 6) == cmCancel) return;
  const long n = recordNumberOf(text);
  const unsigned count = recordCount();
  const unsigned last = count - 1;
  if (n < 2) {
    if (current_ > 0) {
      current_ = 0;
      loadRecord();
    }
  } else if (static_cast<unsigned long>(n) <= count) {
    current_ = static_cast<unsigned>(n - 1);
    loadRecord();
  } else if (current_ != last) {
    current_ = last;
    loadRecord();
  }
}

void TLogDetailWindow::loadRecord() {
  if (!reuseSortedRecord() && !sortRecord()) return;
  // A message or busy box shown before may have left the window inactive, from the cache or not.
  setState(sfActive, true);
  if (mura::store::memoryLow())
    mura::lowMemoryWarning();
  else
    reloadList();
}

bool TLogDetailWindow::reuseSortedRecord() {
  const auto kept = std::find_if(sorted_.begin(), sorted_.end(),
                                 [&](const SortedRecord& r) { return r.record == current_; });
  if (kept == sorted_.end()) return false;
  std::rotate(sorted_.begin(), kept, kept + 1);
  header_ = std::make_unique<mura::RecordHeader>(sorted_.front().header);
  changeFileName_ = sorted_.front().file.path();
  return true;
}

bool TLogDetailWindow::sortRecord() {
  mura::store::TemporaryFile work = mura::store::TemporaryFile::create(mura::recordTempName);
  std::ofstream temp;
  if (work) temp.open(work.path(), std::ios::binary | std::ios::trunc);
  if (!temp) {
    header_.reset();
    messageBox("Record not found", mfWarning | mfOKButton);
    // No change file for the record: the list reports that it cannot open one.
    changeFileName_.clear();
    return true;
  }
  std::optional<mura::BusyScope> busy(std::in_place, busyText, true);
  header_.reset();
  header_ = reader_->readRecord(current_, temp, mura::LineEnd::crLf);
  if (!header_) {
    busy.reset();
    messageBox("Cannot read files", mfWarning | mfOKButton);
    return false;
  }
  const auto written = static_cast<std::int64_t>(temp.tellp());
  temp.close();

  const std::string changeName = mura::withExtension(logName_, "REC");
  SortedRecord made{current_, *header_, mura::store::TemporaryFile::create(changeName)};
  // A folder that takes no new file: the sort names the change file when it cannot write it.
  const std::string target = made.file ? made.file.path() : changeName;
  if (written < 2) {
    mura::store::renameFile(work.path(), target);
  } else {
    mura::ExternalSorter sorter(target, work.path(), sortKeyColumn, sortAscending, mura::LineEnd::crLf);
    sorter.sort();
  }
  changeFileName_ = target;
  if (made.file) {
    sorted_.push_front(std::move(made));
    // The one the list still shows is second now; only older ones go.
    if (sorted_.size() > keptRecords) sorted_.pop_back();
  }
  return true;
}

void TLogDetailWindow::makeList(const TRect& bounds) {
  auto* list = new TChangeListViewer(bounds, changeFileName_, &skipList_, hScrollBar_, vScrollBar_);
  if (!list->ok()) {
    TObject::destroy(list);
    list = nullptr;
    mura::lowMemoryWarning();
  }
  list_ = list ? static_cast<TChangeListViewer*>(TProgram::application->validView(list)) : nullptr;
  if (list_) insert(list_);
}

void TLogDetailWindow::reloadList() {
  // The first load runs before the window has its list; a list lost to low memory is made again.
  if (!hasListPlace_) return;
  if (list_) {
    TObject::destroy(list_);
    list_ = nullptr;
  }
  std::optional<mura::BusyScope> busy(std::in_place, busyText, true);
  auto* list =
      new TChangeListViewer(listArea(getExtent()), changeFileName_, &skipList_, hScrollBar_, vScrollBar_);
  busy.reset();
  if (!list->ok()) {
    TObject::destroy(list);
    mura::lowMemoryWarning();
    return;
  }
  list_ = static_cast<TChangeListViewer*>(TProgram::application->validView(list));
  if (list_) insert(list_);
}

void TLogDetailWindow::showHeader() {
  if (headerView_) {
    TObject::destroy(headerView_);
    headerView_ = nullptr;
  }
  const TRect bounds = getExtent();
  const TRect textBounds(bounds.a.x + 4, bounds.a.y + 2, bounds.b.x - 2, bounds.a.y + 7);
  const long changes = list_ ? static_cast<long>(list_->range) - 1 : -1;
  headerText_ = mura::recordHeaderText(header_.get(), current_ + 1, recordCount(), changes,
                                       textBounds.b.x - textBounds.a.x);
  headerView_ = new TStaticText(textBounds, headerText_);
  insert(headerView_);
}

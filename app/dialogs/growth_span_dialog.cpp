/*
 * Asks from which log record growth is to be measured and returns that record's number. The
 * constructor builds a sorted text list and, beside it, numbers_ in log order; getData uses the
 * focused row as an index into numbers_, so the two must stay in step. chooseGrowthBaseline runs
 * the dialog modally and reads the number before destroying it.
 */
#include "app/dialogs/growth_span_dialog.h"

#include <string>

#include "reports/log_dates.h"
#include "tv/app/program.h"
#include "tv/controls/button.h"
#include "tv/controls/label.h"
#include "tv/controls/list_box.h"
#include "tv/controls/scroll_bar.h"
#include "tv/data/collections.h"
#include "tv/platform/commands.h"

TGrowthSpanDialog::TGrowthSpanDialog(const std::vector<std::pair<unsigned, std::int64_t>>& records)
    : TDialog(TRect(0, 0, 40, 15), "Growth Since") {
  helpCtx = hcGrowthSpanDialog;
  options |= ofCentered;
  auto* bar = new TScrollBar(TRect(25, 3, 26, 13));
  insert(bar);
  list_ = new TListBox(TRect(3, 3, 25, 13), 1, bar);
  // Numbers right-aligned to one width, so that the sorted list keeps the log's order.
  const std::size_t width = records.empty() ? 1 : std::to_string(records.back().first).size();
  auto* items = new TStringCollection(static_cast<ccIndex>(records.size() + 1), 10);
  for (const auto& [number, time] : records) {
    std::string n = std::to_string(number);
    // With 12 as the last number the width is 2: record 7 becomes two spaces and "7", record 12
    // one space and "12", and a space sorts before a digit. The last record must have the longest
    // number, or the unsigned subtraction could wrap.
    std::string text = std::string(width - n.size() + 1, ' ') + n + "  " + mura::formatShortDate(time);
    items->insert(newStr(text.c_str()));
    numbers_.push_back(number);
  }
  list_->newList(items);
  insert(list_);
  insert(new TLabel(TRect(2, 2, 25, 3), "~R~ecord", list_));
  insert(new TButton(TRect(28, 3, 38, 5), "O~K~", cmOK, bfDefault));
  insert(new TButton(TRect(28, 6, 38, 8), "Cancel", cmCancel, bfNormal));
  list_->select();
}

void TGrowthSpanDialog::shutDown() {
  // The list box leaves its items to us; giving it none releases them.
  if (list_ != nullptr) list_->newList(nullptr);
  list_ = nullptr;
  TDialog::shutDown();
}

ushort TGrowthSpanDialog::dataSize() {
  return sizeof(unsigned);
}

void TGrowthSpanDialog::getData(void* rec) {
  unsigned number = 0;
  if (list_ != nullptr && list_->focused >= 0 && static_cast<std::size_t>(list_->focused) < numbers_.size())
    number = numbers_[static_cast<std::size_t>(list_->focused)];
  *static_cast<unsigned*>(rec) = number;
}

void TGrowthSpanDialog::setData(void*) {}

namespace mura {

unsigned chooseGrowthBaseline(const std::vector<std::pair<unsigned, std::int64_t>>& records) {
  // The records exclude the log's last one, so a single entry here means a log of two records.
  if (records.size() < 2) return 1;
  TView* dialog = TProgram::application->validView(new TGrowthSpanDialog(records));
  if (dialog == nullptr) return 0;
  // Stays 0 on Cancel, which callers take as no choice.
  unsigned number = 0;
  if (TProgram::deskTop->execView(dialog) != cmCancel) dialog->getData(&number);
  TObject::destroy(dialog);
  return number;
}

}  // namespace mura

#pragma once
// The "Growth Since" dialog: the records of a log by number and date, one a line, with OK and Cancel.
// The growth is measured from the focused record to the last one, so the last is not offered; the
// first, the whole log, has the focus.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tv/controls/dialog.h"

class TListBox;

inline constexpr unsigned short hcGrowthSpanDialog = 1023;

class TGrowthSpanDialog : public TDialog {
 public:
  // records: number and calendar seconds of each record that can be the baseline, in log order.
  explicit TGrowthSpanDialog(const std::vector<std::pair<unsigned, std::int64_t>>& records);
  void shutDown() override;
  ushort dataSize() override;
  // An unsigned: the focused record's number.
  void getData(void* rec) override;
  void setData(void* rec) override;

 private:
  TListBox* list_ = nullptr;
  std::vector<unsigned> numbers_;
};

namespace mura {

// The baseline record of the growth report: 1 without asking when the log has fewer than three
// records (nothing to choose), 0 when the user cancels.
unsigned chooseGrowthBaseline(const std::vector<std::pair<unsigned, std::int64_t>>& records);

}  // namespace mura

#pragma once
// The "Drive" dialog: a one-column list of the present drives ("C:", "D:", ...) with OK and Cancel.
// Its data is the focused item's text, at most 2 characters and a NUL.
#include <string>

#include "tv/controls/dialog.h"

class TListBox;

inline constexpr unsigned short hcDriveDialog = 1024;

class TDriveDialog : public TDialog {
 public:
  // drives: the letters of the present drives ("CD").
  explicit TDriveDialog(const std::string& drives);
  void shutDown() override;
  ushort dataSize() override;
  void getData(void* rec) override;
  void setData(void* rec) override;

 private:
  TListBox* list_ = nullptr;
};

#pragma once
// The help window: a small dialog that shows the help file "mura.ann" one page at a time, the next
// page on each press of More. After the last page comes one blank page, then page 1 again.
#include <fstream>
#include <string_view>

#include "tv/controls/dialog.h"

class TStaticText;

namespace mura {

inline constexpr char helpFileName[] = "mura.ann";

class THelpDialog : public TDialog {
 public:
  static constexpr ushort cmMore = 102;

  // Bounds (15,4)-(65,20) on the desktop and the title "MURA", as the Help command opens it.
  THelpDialog();
  THelpDialog(const TRect& bounds, std::string_view title);
  ~THelpDialog() override;

  void handleEvent(TEvent& event) override;
  void shutDown() override;
  virtual void showNextPage();

  // The page now shown, unscrambled.
  const char* page() const { return pageText; }

 private:
  std::ifstream helpFile;
  char pageText[256] = {};
  TStaticText* pageView = nullptr;
};

}  // namespace mura

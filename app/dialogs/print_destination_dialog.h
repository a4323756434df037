#pragma once
// Where a finished report goes: "File" copies it into a file the user names, "Printer" hands it to
// the print command, "Cancel" closes the dialog. The dialog stays open after a copy, and every copy
// takes the whole report from its start.
#include <istream>
#include <string_view>

#include "tv/controls/dialog.h"

inline constexpr unsigned short cmPrintFile = 4444;
inline constexpr unsigned short cmPrintPrinter = 4445;
inline constexpr unsigned short hcPrintDestination = 1018;

class PrintDestinationDialog : public TDialog {
 public:
  // A source that has already failed gives a warning and a dialog without buttons.
  PrintDestinationDialog(const TRect& bounds, std::string_view title, std::istream& source);
  void handleEvent(TEvent& event) override;

 private:
  void printToFile();
  void printToPrinter();
  // Copies the report from its start; false when the destination did not take all of it.
  bool copyTo(std::ostream& out);

  std::istream& source_;
  std::istream::pos_type start_ = std::istream::pos_type(-1);
};

namespace mura {

// Runs the dialog modally on the desktop over the report and destroys it.
void runPrintDestination(std::istream& report);

}  // namespace mura

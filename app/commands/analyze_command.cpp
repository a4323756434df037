// Analyze: which drives to analyze, then the analysis itself.
#include <array>
#include <cstring>
#include <string>

#include "analysis/analysis_run.h"
#include "app/commands/commands.h"
#include "store/drives.h"
#include "tv/app/program.h"
#include "tv/controls/message_box.h"
#include "tv/platform/commands.h"

namespace mura {

void analyzeCommand(const std::string& commandLineDrives) {
  if (!commandLineDrives.empty()) {
    analyzeDrives(commandLineDrives);
    return;
  }
  std::string drives = store::listPresentDrives();
  if (drives.empty()) {
    messageBox("Problem reading disk", mfWarning | mfOKButton);
    return;
  }
  if (drives.size() == 1) {
    analyzeDrives(drives);
    return;
  }
  // The list of at most 24 letters, editable with one character to spare.
  std::array<char, 32> text{};
  std::strncpy(text.data(), drives.c_str(), text.size() - 1);
  TRect bounds(0, 0, 30, 8);
  bounds.move((TProgram::deskTop->size.x - bounds.b.x) / 2, (TProgram::deskTop->size.y - bounds.b.y) / 2);
  auto limit = static_cast<unsigned char>(drives.size() + 2);
  if (inputBoxRect(bounds, "Choose drives", "Available: ", text.data(), limit) != cmCancel)
    analyzeDrives(text.data());
}

}  // namespace mura

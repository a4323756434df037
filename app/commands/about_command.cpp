/*
 * Shows the modal About box: builds its text, runs the dialog until it is closed, then destroys
 * it.
 */
#include <string>

#include "app/commands/commands.h"
#include "app/version.h"
#include "tv/app/program.h"
#include "tv/controls/button.h"
#include "tv/controls/dialog.h"
#include "tv/controls/static_text.h"

namespace mura {

void aboutCommand() {
  auto* dialog = new TDialog(TRect(0, 0, 35, 14), "About MURA");
  dialog->options |= ofCentered;
  if (TProgram::application->validView(dialog) == nullptr) return;

  // Each line begins with character 3, which centres it.
  std::string text;
  // A named string, since the list below holds only a pointer into it.
  const std::string release = std::string("Version ") + version + " for Linux";
  for (const char* line : {"MURA - Disk Change Monitor", "", release.c_str(), "Watches your drives for new,",
                           "changed and vanished files.", "Free software: MIT licence;", "no warranty."}) {
    // The break goes before each line but the first, so the text does not end in an empty line.
    if (!text.empty()) text += '\n';
    text += '\x03';
    text += line;
  }
  dialog->insert(new TStaticText(TRect(2, 2, 34, 9), text));
  dialog->insert(new TButton(TRect(12, 10, 23, 12), "~O~K", cmOK, bfDefault));
  TProgram::application->execView(dialog);
  TObject::destroy(dialog);
}

}  // namespace mura

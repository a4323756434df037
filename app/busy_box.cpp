/*
 * Builds the busy box as a dialog around one centred static text and returns it without inserting
 * it.
 */
#include "app/busy_box.h"

#include "tv/app/program.h"
#include "tv/controls/static_text.h"

namespace mura {

TDialog* makeBusyBox(std::string_view text) {
  if (text.size() > busyTextLimit) text = text.substr(0, busyTextLimit);
  constexpr std::string_view title = "Busy";
  // The title's 4 characters plus 12 give 16, so on an 80-column desktop the box spans columns 64
  // to 80.
  constexpr int width = static_cast<int>(title.size()) + 12;
  TRect desk = TProgram::deskTop != nullptr ? TProgram::deskTop->getExtent() : TRect(0, 0, 80, 23);
  auto* box = new TDialog(TRect(desk.b.x - width, desk.a.y, desk.b.x, desk.a.y + 3), title);
  box->flags = 0;
  box->options |= ofCentered;
  auto* label = new TStaticText(TRect(1, 1, static_cast<int>(text.size()) + 1, 2), text);
  label->options |= ofCentered;
  box->insert(label);
  return box;
}

}  // namespace mura

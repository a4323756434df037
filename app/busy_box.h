#pragma once
// A small box that names the slow activity going on ("Loading", "Counting"). The caller passes it
// through validView, inserts it into the desktop, does its work and destroys it.
#include <string_view>

#include "tv/controls/dialog.h"

namespace mura {

inline constexpr int busyTextLimit = 25;

// A box 16 wide and 3 high in the desktop's top right corner, marked to be centred when inserted;
// clear ofCentered (and the shadow) to keep it in the corner.
TDialog* makeBusyBox(std::string_view text);

}  // namespace mura

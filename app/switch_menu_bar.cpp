/*
 * Switches menus by pointing the base class's menu at another entry of the list kept here.
 * switchMenu calls the bar's handleEvent directly, so the swap is done when it returns.
 */
#include "app/switch_menu_bar.h"

#include "app/app_commands.h"
#include "tv/app/program.h"

TSwitchMenuBar::TSwitchMenuBar(const TRect& bounds, TMenu** menus, int count) : TMenuBar(bounds, menus[0]) {
  if (count == 0)
    while (menus[count] != nullptr) ++count;
  menus_.assign(menus, menus + count);
}

TSwitchMenuBar::~TSwitchMenuBar() {
  // The base deletes the menu it shows; the others are ours.
  for (TMenu* m : menus_)
    if (m != menu) delete m;
}

int TSwitchMenuBar::shownIndex() const {
  for (int i = 0; i < menuCount(); ++i)
    if (menus_[i] == menu) return i;
  return -1;
}

void TSwitchMenuBar::handleEvent(TEvent& event) {
  if (event.what == evBroadcast && event.message.command == cmSwitchMenu) {
    // Only the low 16 bits count, as a signed number: 65535 becomes -1, which the range check
    // refuses.
    const int index = static_cast<short>(event.message.infoInt);
    if (index >= 0 && index < menuCount() && menus_[index] != menu) {
      menu = menus_[index];
      // The current item belongs to the menu just replaced.
      current = nullptr;
      drawView();
    }
    // Cleared even when the index is refused or already shown.
    clearEvent(event);
    return;
  }
  TMenuBar::handleEvent(event);
}

namespace mura {

void switchMenu(int index) {
  if (TProgram::menuBar == nullptr) return;
  TEvent event{};
  event.what = evBroadcast;
  event.message.command = cmSwitchMenu;
  event.message.infoPtr = nullptr;
  event.message.infoInt = index;
  TProgram::menuBar->handleEvent(event);
}

}  // namespace mura

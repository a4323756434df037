#pragma once
// A menu bar that holds several complete menus and shows one at a time. The application switches it
// to an empty menu while a long command runs, so no menu can be opened meanwhile, and back afterwards.
#include <vector>

#include "tv/controls/menu_view.h"

class TSwitchMenuBar : public TMenuBar {
 public:
  // menus ends with a null entry; count 0 counts the entries up to it. Entry 0 is shown first. The
  // bar owns every menu of the list.
  TSwitchMenuBar(const TRect& bounds, TMenu** menus, int count = 0);
  ~TSwitchMenuBar() override;
  void handleEvent(TEvent& event) override;

  int menuCount() const { return static_cast<int>(menus_.size()); }
  // Index of the menu now shown.
  int shownIndex() const;

 private:
  std::vector<TMenu*> menus_;
};

namespace mura {

// Sends the menu bar the broadcast that shows its menu number index.
void switchMenu(int index);

}  // namespace mura

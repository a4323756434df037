#pragma once
// Menu trees: items with commands, submenus, separator lines.
//   *new TSubMenu("~F~ile", kbAltF) + *new TMenuItem("~O~pen", cmOpen, kbF3, hcNoContext, "F3") +
//       newLine() + *new TMenuItem("E~x~it", cmQuit, kbAltX)
#include <string>
#include <string_view>

#include "tv/data/types.h"
#include "tv/platform/commands.h"
#include "tv/platform/keys.h"

class TMenu;

class TMenuItem {
 public:
  TMenuItem(std::string_view aName, ushort aCommand, ushort aKeyCode, ushort aHelpCtx = hcNoContext,
            std::string_view aParam = {}, TMenuItem* aNext = nullptr);
  // A null key text means none.
  TMenuItem(std::string_view aName, ushort aCommand, ushort aKeyCode, ushort aHelpCtx, const char* aParam,
            TMenuItem* aNext = nullptr)
      : TMenuItem(aName, aCommand, aKeyCode, aHelpCtx, std::string_view(aParam != nullptr ? aParam : ""),
                  aNext) {}
  virtual ~TMenuItem();
  TMenuItem(const TMenuItem&) = delete;
  TMenuItem& operator=(const TMenuItem&) = delete;

  void append(TMenuItem* aNext);
  // A separator line has neither name nor command nor submenu.
  bool isSeparator() const { return name.empty() && subMenu == nullptr && command == 0; }

  TMenuItem* next;
  std::string name;
  ushort command;
  bool disabled = false;
  ushort keyCode;
  ushort helpCtx;
  std::string param;         // key text shown at the right
  TMenu* subMenu = nullptr;  // owned; set for a submenu (command 0)
};

class TSubMenu : public TMenuItem {
 public:
  TSubMenu(std::string_view aName, ushort aKeyCode, ushort aHelpCtx = hcNoContext);
};

class TMenu {
 public:
  TMenu() = default;
  explicit TMenu(TMenuItem& itemList) : items(&itemList), deflt(&itemList) {}
  TMenu(TMenuItem& itemList, TMenuItem& theDefault) : items(&itemList), deflt(&theDefault) {}
  ~TMenu();
  TMenu(const TMenu&) = delete;
  TMenu& operator=(const TMenu&) = delete;

  TMenuItem* items = nullptr;  // owned chain
  TMenuItem* deflt = nullptr;
};

TMenuItem& newLine();

// Adds item i to the last submenu of the chain s.
TSubMenu& operator+(TSubMenu& s, TMenuItem& i);
// Appends submenu s2 to the chain s1.
TSubMenu& operator+(TSubMenu& s1, TSubMenu& s2);
// Appends i2 to the chain i1.
TMenuItem& operator+(TMenuItem& i1, TMenuItem& i2);

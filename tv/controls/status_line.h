#pragma once
// The bottom line: the items of the status definition that covers the help context of the focused
// view, then a hint for that context behind a vertical bar. The keys of the items fire their commands.
#include <string>
#include <string_view>

#include "tv/core/view.h"

class TStatusItem {
 public:
  TStatusItem(std::string_view aText, ushort aKey, ushort aCommand, TStatusItem* aNext = nullptr);
  // A null text makes an item that only has its key.
  TStatusItem(const char* aText, ushort aKey, ushort aCommand, TStatusItem* aNext = nullptr)
      : TStatusItem(std::string_view(aText != nullptr ? aText : ""), aKey, aCommand, aNext) {}
  TStatusItem(const TStatusItem&) = delete;
  TStatusItem& operator=(const TStatusItem&) = delete;

  TStatusItem* next;
  std::string text;  // ~hot~ markers; empty: the item only has its key
  ushort command;
  ushort keyCode;
};

class TStatusDef {
 public:
  TStatusDef(ushort aMin, ushort aMax, TStatusItem* someItems = nullptr, TStatusDef* aNext = nullptr);
  TStatusDef(const TStatusDef&) = delete;
  TStatusDef& operator=(const TStatusDef&) = delete;

  TStatusDef* next;
  ushort min, max;
  TStatusItem* items;
};

// Adds item to the last definition of the chain.
TStatusDef& operator+(TStatusDef& s1, TStatusItem& s2);
// Appends definition s2 to the chain s1.
TStatusDef& operator+(TStatusDef& s1, TStatusDef& s2);
// Appends item s2 to the chain s1.
TStatusItem& operator+(TStatusItem& s1, TStatusItem& s2);

class TStatusLine : public TView {
 public:
  TStatusLine(const TRect& bounds, TStatusDef& aDefs);
  ~TStatusLine() override;

  void draw() override;
  TPalette& getPalette() const override;
  void handleEvent(TEvent& event) override;
  // The hint for a help context, drawn after the items; empty by default.
  virtual const char* hint(ushort aHelpCtx);
  // Follows the help context of the top view; redraws when it changed.
  void update();

  TStatusItem* items = nullptr;  // those of the definition in use
  TStatusDef* defs;              // owned

 private:
  void drawSelect(TStatusItem* selected);
  void findItems();
  TStatusItem* itemMouseIsIn(TPoint mouse);
};

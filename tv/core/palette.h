#pragma once
// Palettes map a view's colour numbers to its owner's, up to the application's attributes.
#include <vector>

#include "tv/data/types.h"

class TPalette {
 public:
  TPalette() : data_(1, 0) {}
  TPalette(const char* d, ushort len);
  // Entry i (1-based); entry 0 holds the length.
  uchar& operator[](int i) { return data_[i]; }
  uchar operator[](int i) const { return data_[i]; }
  int size() const { return data_[0]; }

 private:
  std::vector<uchar> data_;
};

// Attribute shown for a colour number outside a palette.
constexpr uchar errorAttr = 0xCF;
// Attribute of shadows: dark gray on black.
constexpr uchar shadowAttr = 0x08;

// The colour of escaped bytes ("%E9") in outside text drawn in attr: the same background, and a
// foreground that no text of the palettes uses on it (yellow on dark backgrounds, red on light ones,
// blue where the text is red already), so an escape never reads as the name's own letters.
constexpr uchar escapeAttr(uchar attr) {
  const uchar bg = attr & 0xF0;
  const bool light = (bg >> 4) == 2 || (bg >> 4) == 3 || (bg >> 4) >= 6;
  uchar fg = light ? 0x04 : 0x0E;
  if ((attr & 0x0F) == fg) fg = light ? 0x01 : 0x0F;
  return static_cast<uchar>(bg | fg);
}

// The application's colour palette.
//  1      desktop
//  2- 7   menus and status line: normal, disabled, shortcut, selected, selected disabled, selected
//         shortcut
//  8-15   blue window, 16-23 cyan window, 24-31 gray window: frame passive, frame active, frame icons,
//         scroll bar page, scroll bar arrows, scroller normal, scroller selected, reserved
// 32-63   gray dialog, 64-95 blue dialog, 96-127 cyan dialog: frame passive, frame active, frame icons,
//         scroll bar page, scroll bar arrows, static text, label normal, label selected, label
//         shortcut, button normal, button default, button selected, button disabled, button shortcut,
//         button shadow, cluster normal, cluster selected, cluster shortcut, input normal, input
//         selected, input arrows, history arrow, history sides, history window page, history window
//         arrows, list normal, list focused, list selected, list divider, information pane, cluster
//         disabled, reserved
#define cpAppColor                                                   \
  "\x71\x70\x78\x74\x20\x28\x24\x17\x1F\x1A\x31\x31\x1E\x71\x1F"     \
  "\x37\x3F\x3A\x13\x13\x3E\x21\x3F\x70\x7F\x7A\x13\x13\x70\x7F\x7E" \
  "\x70\x7F\x7A\x13\x13\x70\x70\x7F\x7E\x20\x2B\x2F\x78\x2E\x70\x30" \
  "\x3F\x3E\x1F\x2F\x1A\x20\x72\x31\x31\x30\x2F\x3E\x31\x13\x38\x00" \
  "\x17\x1F\x1A\x71\x71\x1E\x17\x1F\x1E\x20\x2B\x2F\x78\x2E\x10\x30" \
  "\x3F\x3E\x70\x2F\x7A\x20\x12\x31\x31\x30\x2F\x3E\x31\x13\x38\x00" \
  "\x37\x3F\x3A\x13\x13\x3E\x30\x3F\x3E\x20\x2B\x2F\x78\x2E\x30\x70" \
  "\x7F\x7E\x1F\x2F\x1A\x20\x32\x31\x71\x70\x2F\x7E\x71\x13\x78\x00"

#define cpBlueWindow "\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F"
#define cpCyanWindow "\x10\x11\x12\x13\x14\x15\x16\x17"
#define cpGrayWindow "\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F"

#define cpGrayDialog                                                 \
  "\x20\x21\x22\x23\x24\x25\x26\x27\x28\x29\x2A\x2B\x2C\x2D\x2E\x2F" \
  "\x30\x31\x32\x33\x34\x35\x36\x37\x38\x39\x3A\x3B\x3C\x3D\x3E\x3F"
#define cpBlueDialog                                                 \
  "\x40\x41\x42\x43\x44\x45\x46\x47\x48\x49\x4A\x4B\x4C\x4D\x4E\x4F" \
  "\x50\x51\x52\x53\x54\x55\x56\x57\x58\x59\x5A\x5B\x5C\x5D\x5E\x5F"
#define cpCyanDialog                                                 \
  "\x60\x61\x62\x63\x64\x65\x66\x67\x68\x69\x6A\x6B\x6C\x6D\x6E\x6F" \
  "\x70\x71\x72\x73\x74\x75\x76\x77\x78\x79\x7A\x7B\x7C\x7D\x7E\x7F"
#define cpDialog cpGrayDialog

// Frame: passive frame, passive title, active frame, active title, icons.
#define cpFrame "\x01\x01\x02\x02\x03"
// Menus and the status line: normal, disabled, shortcut, selected, selected disabled, selected shortcut.
#define cpMenuView "\x02\x03\x04\x05\x06\x07"
#define cpStatusLine "\x02\x03\x04\x05\x06\x07"
#define cpBackground "\x01"

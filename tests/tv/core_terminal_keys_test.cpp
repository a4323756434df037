/*
 * Feeds terminal input, as curses reports it, through decodeTermInput and compares the PC key
 * codes that come out. chars() makes character input from a string and decode() runs a list
 * through a fresh key map, so no state passes from one case to the next. Escape sequences, control
 * characters, curses key codes and characters outside ASCII are covered.
 */
#include <gtest/gtest.h>

#include "tv/platform/keys.h"
#include "tv/platform/terminal_keys.h"

#define NCURSES_NOMACROS
#if __has_include(<ncursesw/curses.h>)
#include <ncursesw/curses.h>
#else
#include <curses.h>
#endif

namespace {

std::vector<TTermInput> chars(std::u32string_view s) {
  std::vector<TTermInput> in;
  for (char32_t c : s) in.push_back({TTermInput::character, static_cast<int>(c), {}});
  return in;
}

std::vector<ushort> decode(const std::vector<TTermInput>& in, bool utf8 = true) {
  TTermKeyMap map;
  map.utf8 = utf8;
  // This entry gives code 600 its meaning; the function key test sends that code and expects
  // Ctrl-Left.
  map.extraKeys[600] = kbCtrlLeft;
  std::deque<TEvent> out;
  decodeTermInput(in, map, out);
  std::vector<ushort> codes;
  for (const TEvent& e : out) codes.push_back(e.keyDown.keyCode);
  return codes;
}

}  // namespace

TEST(CoreTerminalKeys, WhatTheTerminalSendsBecomesPcKeys) {
  struct Case {
    const char* name;
    std::u32string in;
    std::vector<ushort> keys;
  } cases[] = {
      {"letters keep their scan codes", U"aZ", {0x1E61, 0x2C5A}},
      {"Esc alone", U"\x1b", {kbEsc}},
      {"ESC then a letter is Alt", U"\x1bx", {kbAltX}},
      {"ESC then a capital is the same Alt key", U"\x1bX", {kbAltX}},
      {"ESC then a digit",
       U"\x1b"
       U"1",
       {kbAlt1}},
      {"two ESC are Esc twice", U"\x1b\x1b", {kbEsc, kbEsc}},
      {"unknown sequences are dropped", U"\x1b[1;9Xa", {0x1E61}},
      {"Enter, Tab, Backspace", U"\r\t\x7f", {kbEnter, kbTab, kbBack}},
      {"Ctrl letters", U"\x01\x11", {kbCtrlA, kbCtrlQ}},
      // Home and End as terminals send them whose terminal description does not say so (PuTTY
      // and tmux under TERM=xterm, rxvt).
      {"Home and End in the VT form", U"\x1b[1~\x1b[4~", {kbHome, kbEnd}},
      {"Home and End in the rxvt form", U"\x1b[7~\x1b[8~", {kbHome, kbEnd}},
      {"Home and End in the cursor form", U"\x1b[H\x1b[F\x1bOH\x1bOF", {kbHome, kbEnd, kbHome, kbEnd}},
  };
  for (const Case& c : cases) EXPECT_EQ(decode(chars(c.in)), c.keys) << c.name;
}

// Only key codes are compared, so Shift-Left counts as plain Left here. In the eight-bit case 0xF8
// is 0x78, the letter x, plus the top bit, which makes it Alt-X.
TEST(CoreTerminalKeys, FunctionKeysMetaAndCharactersBeyondAscii) {
  std::vector<TTermInput> in = {{TTermInput::keyCode, KEY_F(10), {}}, {TTermInput::keyCode, KEY_F(1), {}},
                                {TTermInput::keyCode, KEY_BTAB, {}},  {TTermInput::keyCode, KEY_NPAGE, {}},
                                {TTermInput::keyCode, 600, {}},       {TTermInput::keyCode, KEY_SLEFT, {}},
                                // Find and Select are where the VT keypad has Home and End.
                                {TTermInput::keyCode, KEY_FIND, {}},  {TTermInput::keyCode, KEY_SELECT, {}}};
  EXPECT_EQ(decode(in),
            (std::vector<ushort>{kbF10, kbF1, kbShiftTab, kbPgDn, kbCtrlLeft, kbLeft, kbHome, kbEnd}));

  // Without UTF-8 the eighth bit is Meta; with UTF-8 the same value is a character.
  EXPECT_EQ(decode(chars(U"\u00f8"), false), std::vector<ushort>{kbAltX});
  TTermKeyMap map;
  std::deque<TEvent> out;
  decodeTermInput(chars(U"é"), map, out);
  // The decoded event must exist before out[0] is read. It carries the character twice: as one PC
  // byte and as UTF-8 bytes whose length is textLength, so the string does not rely on a
  // terminator.
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].keyDown.charScan.charCode, 0x82);  // é in the PC set
  EXPECT_EQ(std::string(out[0].keyDown.text, out[0].keyDown.textLength), "é");
}

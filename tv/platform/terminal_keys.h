#pragma once
// Key decoding of the terminal back end, apart from the terminal so it can be tested: what one read
// returned (characters, curses key codes, ready events) becomes key events. ESC followed at once by
// another key is that key with Alt; escape sequences the terminal description does not know are
// dropped rather than typed.
#include <deque>
#include <map>
#include <vector>

#include "tv/platform/event.h"

struct TTermInput {
  enum Kind { character, keyCode, event } kind;
  int code;      // character (Unicode) or curses key code
  TEvent ready;  // for kind == event (mouse)
};

struct TTermKeyMap {
  bool utf8 = true;                 // false: the eighth bit of a character is Meta (Alt)
  std::map<int, ushort> extraKeys;  // curses codes of Ctrl forms the terminal describes
};

// Decodes all of in, appending events to out.
void decodeTermInput(const std::vector<TTermInput>& in, const TTermKeyMap& map, std::deque<TEvent>& out);

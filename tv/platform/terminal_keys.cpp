/*
 * Turns one batch of terminal input into key events, working left to right. Ready events pass
 * straight through, curses codes are translated, and characters need a look ahead, because the
 * meaning of ESC depends on what follows it. Nothing is remembered between calls, so an escape
 * sequence must lie whole within one batch to be recognized.
 */
#include "tv/platform/terminal_keys.h"

#include <string>
#include <string_view>

#include "tv/platform/keys.h"

#define NCURSES_NOMACROS
#if __has_include(<ncursesw/curses.h>)
#include <ncursesw/curses.h>
#else
#include <curses.h>
#endif

namespace {

// Sets shift to the modifier state that goes with the returned key. Function keys count up in the
// high byte, hence the shift by 8: KEY_F(15) gives kbShiftF1 + (2 << 8). Codes without a mapping,
// such as KEY_F(23), give kbNoKey, and the caller drops them.
ushort functionKey(int k, ushort& shift) {
  shift = 0;
  if (k >= KEY_F(1) && k <= KEY_F(10)) return static_cast<ushort>(kbF1 + ((k - KEY_F(1)) << 8));
  if (k == KEY_F(11)) return kbF11;
  if (k == KEY_F(12)) return kbF12;
  // xterm reports shifted function keys as F13-F24 and Ctrl ones as F25-F36.
  if (k >= KEY_F(13) && k <= KEY_F(22)) {
    shift = kbShift;
    return static_cast<ushort>(kbShiftF1 + ((k - KEY_F(13)) << 8));
  }
  if (k >= KEY_F(25) && k <= KEY_F(34)) {
    shift = kbCtrlShift;
    return static_cast<ushort>(kbCtrlF1 + ((k - KEY_F(25)) << 8));
  }
  switch (k) {
    case KEY_UP:
      return kbUp;
    case KEY_DOWN:
      return kbDown;
    case KEY_LEFT:
      return kbLeft;
    case KEY_RIGHT:
      return kbRight;
    case KEY_SR:
      shift = kbShift;
      return kbUp;
    case KEY_SF:
      shift = kbShift;
      return kbDown;
    case KEY_SLEFT:
      shift = kbShift;
      return kbLeft;
    case KEY_SRIGHT:
      shift = kbShift;
      return kbRight;
    case KEY_HOME:
    case KEY_FIND:  // the VT keypad's Home and End, as terminals that send ESC [1~ and [4~ are described
      return kbHome;
    case KEY_END:
    case KEY_SELECT:
      return kbEnd;
    case KEY_PPAGE:
      return kbPgUp;
    case KEY_NPAGE:
      return kbPgDn;
    case KEY_IC:
      return kbIns;
    case KEY_DC:
      return kbDel;
    case KEY_BACKSPACE:
      return kbBack;
    case KEY_ENTER:
      return kbEnter;
    case KEY_BTAB:
      return kbShiftTab;
    default:
      return kbNoKey;
  }
}

bool isChar(const std::vector<TTermInput>& in, std::size_t i) {
  return i < in.size() && in[i].kind == TTermInput::character;
}

// Home and End in the forms terminals send when their description names other ones (tmux or PuTTY
// under TERM=xterm, rxvt): the sequence after ESC, from its "[" or "O" through its final byte.
ushort homeOrEnd(std::u32string_view sequence) {
  for (std::u32string_view home : {U"[1~", U"[7~", U"[H", U"OH"})
    if (sequence == home) return kbHome;
  for (std::u32string_view end : {U"[4~", U"[8~", U"[F", U"OF"})
    if (sequence == end) return kbEnd;
  return kbNoKey;
}

}  // namespace

void decodeTermInput(const std::vector<TTermInput>& in, const TTermKeyMap& map, std::deque<TEvent>& out) {
  for (std::size_t i = 0; i < in.size(); ++i) {
    const TTermInput& t = in[i];
    if (t.kind == TTermInput::event) {
      out.push_back(t.ready);
      continue;
    }
    if (t.kind == TTermInput::keyCode) {
      // Looked up first: ncurses assigns these codes at run time, so functionKey has no case for
      // them.
      if (auto it = map.extraKeys.find(t.code); it != map.extraKeys.end()) {
        out.push_back(makeKeyEvent(it->second, kbCtrlShift));
        continue;
      }
      ushort shift = 0;
      const ushort code = functionKey(t.code, shift);
      if (code != kbNoKey) out.push_back(makeKeyEvent(code, shift));
      continue;
    }
    const int c = t.code;
    if (c == 27) {
      // With no character after it in the batch, ESC is the Esc key itself; a curses code or event
      // that follows is decoded in the next round.
      if (!isChar(in, i + 1)) {
        out.push_back(makeKeyEvent(kbEsc));
        continue;
      }
      const int next = in[i + 1].code;
      if (next == '[' || next == 'O') {
        // An escape sequence the terminal description did not know: skip to its final byte.
        std::size_t j = i + 2;
        while (isChar(in, j) && in[j].code >= 0x20 && in[j].code < 0x40) ++j;
        // For ESC [ 4 ~ at i = 0, j has moved from 2 to 3 and here passes the final byte to 4; the
        // sequence is "[4~", which gives kbEnd.
        if (isChar(in, j) && in[j].code >= 0x40 && in[j].code < 0x7F) ++j;
        std::u32string sequence;
        for (std::size_t k = i + 1; k < j; ++k) sequence.push_back(static_cast<char32_t>(in[k].code));
        if (const ushort key = homeOrEnd(sequence); key != kbNoKey) out.push_back(makeKeyEvent(key));
        i = j - 1;
        continue;
      }
      // Only the first ESC is used up; the second may begin a sequence of its own.
      if (next == 27) {
        out.push_back(makeKeyEvent(kbEsc));
        continue;
      }
      ++i;
      if (next < 0x80) {
        const ushort alt = getAltCode(static_cast<char>(next));
        out.push_back(makeKeyEvent(alt != 0 ? alt : keyCodeOfChar(static_cast<char>(next)), kbAltShift));
      } else {
        out.push_back(makeCharEvent(static_cast<char32_t>(next)));
      }
      continue;
    }
    // 0xE1 without its eighth bit is 0x61, so it is looked up as Alt with 'a'. If there is no Alt
    // code, the character is typed as it stands.
    if (!map.utf8 && c >= 0x80 && c < 0x100) {
      const ushort alt = getAltCode(static_cast<char>(c & 0x7F));
      if (alt != 0) {
        out.push_back(makeKeyEvent(alt, kbAltShift));
        continue;
      }
    }
    if (c < 0x80)
      out.push_back(makeKeyEvent(keyCodeOfChar(static_cast<char>(c))));
    else
      out.push_back(makeCharEvent(static_cast<char32_t>(c)));
  }
}

/*
 * Converts between characters, PC key codes and key events. The scan code tables are the common
 * source: getAltCode() and getAltChar() use the letter table in opposite directions, and
 * keyCodeOfChar() combines a scan code with its character. The event builders add the UTF-8 text,
 * so input code need not decode key codes.
 */
#include "tv/platform/keys.h"

#include <cctype>
#include <cstring>

#include "text/utf8.h"
#include "tv/platform/cp437.h"
#include "tv/platform/event.h"

namespace {

// Scan codes of the letters A-Z and of the digits 1-9, 0 on the PC keyboard.
constexpr uchar kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                   0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                   0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
// Indexed by the digit's value: 0 comes first with 0x0B, then 1 with 0x02.
constexpr uchar kDigitScan[10] = {0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A};

}  // namespace

ushort getAltCode(char c) {
  const unsigned char u = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(c)));
  // 'a' and 'A' both give 0x1E00, which is kbAltA.
  if (u >= 'A' && u <= 'Z') return static_cast<ushort>(kLetterScan[u - 'A'] << 8);
  // Alt digits have their own scan range, not the one in kDigitScan: '3' gives 0x7A00, kbAlt3.
  if (u >= '1' && u <= '9') return static_cast<ushort>((0x78 + (u - '1')) << 8);
  if (u == '0') return kbAlt0;
  if (u == ' ') return kbAltSpace;
  return 0;
}

char getAltChar(ushort keyCode) {
  // Alt codes carry no character, so a low byte other than 0 rules them out; Ctrl+A, 0x1E01, stops
  // here.
  if ((keyCode & 0xFF) != 0) return 0;
  const uchar scan = static_cast<uchar>(keyCode >> 8);
  for (int i = 0; i < 26; ++i)
    if (kLetterScan[i] == scan) return static_cast<char>('A' + i);
  if (scan >= 0x78 && scan <= 0x80) return static_cast<char>('1' + (scan - 0x78));
  if (scan == 0x81) return '0';
  if (scan == 0x02) return ' ';
  return 0;
}

uchar scanCodeOf(char c) {
  const unsigned char u = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(c)));
  if (u >= 'A' && u <= 'Z') return kLetterScan[u - 'A'];
  if (u >= '0' && u <= '9') return kDigitScan[u - '0'];
  if (u == ' ') return 0x39;
  return 0;
}

ushort keyCodeOfChar(char c) {
  switch (c) {
    case '\r':
    case '\n':
      return kbEnter;
    case '\t':
      return kbTab;
    case 27:
      return kbEsc;
    case 8:
    case 127:
      return kbBack;
    default:
      break;
  }
  const unsigned char u = static_cast<unsigned char>(c);
  // Control characters 1 to 26 stand for Ctrl+A to Ctrl+Z: 3 gives 0x2E03. The switch has already
  // taken 8, 9, 10 and 13, which come out as Back, Tab and Enter.
  if (u >= 1 && u <= 26) return static_cast<ushort>((kLetterScan[u - 1] << 8) | u);
  return static_cast<ushort>((scanCodeOf(c) << 8) | u);
}

TEvent makeKeyEvent(ushort keyCode, ushort controlKeyState) {
  TEvent e{};
  e.what = evKeyDown;
  e.keyDown.keyCode = keyCode;
  e.keyDown.controlKeyState = controlKeyState;
  const uchar ch = static_cast<uchar>(keyCode & 0xFF);
  // Arrows (low byte 0), Enter and Ctrl+letter codes have no printable character and get no text.
  if (ch >= 0x20 && ch != 0x7F) {
    std::string s;
    mura::text::appendUtf8(s, cp437ToUnicode(ch));
    // A UTF-8 sequence has at most 4 bytes and text holds 5. No terminator is copied, so
    // textLength gives the extent.
    std::memcpy(e.keyDown.text, s.data(), s.size());
    e.keyDown.textLength = static_cast<uchar>(s.size());
  }
  return e;
}

TEvent makeCharEvent(char32_t ch) {
  // ASCII gets a full key code, scan code included: 'a' becomes 0x1E61.
  if (ch < 0x80) return makeKeyEvent(keyCodeOfChar(static_cast<char>(ch)));
  TEvent e{};
  e.what = evKeyDown;
  const uint8_t pc = unicodeToCp437(ch);
  // é, for instance, gets charCode 0x82 while text holds the bytes C3 A9.
  e.keyDown.charScan.charCode = pc != 0 ? pc : '?';
  std::string s;
  mura::text::appendUtf8(s, ch);
  std::memcpy(e.keyDown.text, s.data(), s.size());
  e.keyDown.textLength = static_cast<uchar>(s.size());
  return e;
}

TEvent makeCommandEvent(ushort command, void* infoPtr) {
  TEvent e{};
  e.what = evCommand;
  e.message.command = command;
  e.message.infoPtr = infoPtr;
  return e;
}

/*
 * Names the 16-bit key codes that key events carry and that views compare against. A zero low byte
 * means the key has no character, which is how Alt, function and cursor keys differ from typed
 * ones. The functions declared at the end compute many of the same codes from characters, so the
 * constants and the tables behind those functions must agree. Shift states are separate bits and
 * are not part of a key code.
 */
#pragma once
// Key codes in the PC form: scan code in the high byte, character in the low byte.
#include "tv/data/types.h"

constexpr ushort kbNoKey = 0x0000;

// Scan code 0x01 with the character 0x1B.
constexpr ushort kbEsc = 0x011B;
constexpr ushort kbEnter = 0x1C0D;
// Same key as Enter, but with line feed as its character. keyCodeOfChar() maps '\n' to kbEnter, so
// it does not produce this code.
constexpr ushort kbCtrlEnter = 0x1C0A;
constexpr ushort kbTab = 0x0F09;
// Shares the scan code of Tab; the missing character is what tells the two apart.
constexpr ushort kbShiftTab = 0x0F00;
constexpr ushort kbBack = 0x0E08;
// Has the character 0x7F, which makeKeyEvent() leaves out of the text. keyCodeOfChar(127) gives
// kbBack instead.
constexpr ushort kbCtrlBack = 0x0E7F;
constexpr ushort kbSpace = 0x3920;

// From here on the low byte is 0, so an event for one of these keys must be recognized by its
// keyCode, not by charCode.
constexpr ushort kbUp = 0x4800;
constexpr ushort kbDown = 0x5000;
constexpr ushort kbLeft = 0x4B00;
constexpr ushort kbRight = 0x4D00;
constexpr ushort kbPgUp = 0x4900;
constexpr ushort kbPgDn = 0x5100;
constexpr ushort kbHome = 0x4700;
constexpr ushort kbEnd = 0x4F00;
constexpr ushort kbIns = 0x5200;
constexpr ushort kbDel = 0x5300;
constexpr ushort kbCtrlLeft = 0x7300;
constexpr ushort kbCtrlRight = 0x7400;
constexpr ushort kbCtrlEnd = 0x7500;
constexpr ushort kbCtrlPgDn = 0x7600;
constexpr ushort kbCtrlHome = 0x7700;
constexpr ushort kbCtrlPgUp = 0x8400;
constexpr ushort kbCtrlUp = 0x8D00;
constexpr ushort kbCtrlDown = 0x9100;
// The high bytes 0x04 to 0x07 are also the scan codes of the digits 3 to 6, but a typed digit has
// a character: '3' is 0x0433.
constexpr ushort kbCtrlIns = 0x0400;
constexpr ushort kbShiftIns = 0x0500;
constexpr ushort kbCtrlDel = 0x0600;
constexpr ushort kbShiftDel = 0x0700;

// F1 to F10 are consecutive, so F1 + (n - 1) * 0x100 gives Fn up to F10. F11 and F12 lie
// elsewhere, at 0x85 and 0x86.
constexpr ushort kbF1 = 0x3B00;
constexpr ushort kbF2 = 0x3C00;
constexpr ushort kbF3 = 0x3D00;
constexpr ushort kbF4 = 0x3E00;
constexpr ushort kbF5 = 0x3F00;
constexpr ushort kbF6 = 0x4000;
constexpr ushort kbF7 = 0x4100;
constexpr ushort kbF8 = 0x4200;
constexpr ushort kbF9 = 0x4300;
constexpr ushort kbF10 = 0x4400;
constexpr ushort kbF11 = 0x8500;
constexpr ushort kbF12 = 0x8600;
// The shifted, Ctrl and Alt forms are runs of ten, starting at 0x54, 0x5E and 0x68: Ctrl+F5 is
// 0x5E + 4 = 0x62.
constexpr ushort kbShiftF1 = 0x5400;
constexpr ushort kbShiftF10 = 0x5D00;
constexpr ushort kbCtrlF1 = 0x5E00;
constexpr ushort kbCtrlF5 = 0x6200;
constexpr ushort kbCtrlF10 = 0x6700;
constexpr ushort kbAltF1 = 0x6800;
constexpr ushort kbAltF3 = 0x6A00;
constexpr ushort kbAltF10 = 0x7100;

// The high bytes follow the keyboard layout, not the alphabet, and must match the letter table
// used by getAltCode() and getAltChar().
constexpr ushort kbAltA = 0x1E00;
constexpr ushort kbAltB = 0x3000;
constexpr ushort kbAltC = 0x2E00;
constexpr ushort kbAltD = 0x2000;
constexpr ushort kbAltE = 0x1200;
constexpr ushort kbAltF = 0x2100;
constexpr ushort kbAltG = 0x2200;
constexpr ushort kbAltH = 0x2300;
constexpr ushort kbAltI = 0x1700;
constexpr ushort kbAltJ = 0x2400;
constexpr ushort kbAltK = 0x2500;
constexpr ushort kbAltL = 0x2600;
constexpr ushort kbAltM = 0x3200;
constexpr ushort kbAltN = 0x3100;
constexpr ushort kbAltO = 0x1800;
constexpr ushort kbAltP = 0x1900;
constexpr ushort kbAltQ = 0x1000;
constexpr ushort kbAltR = 0x1300;
constexpr ushort kbAltS = 0x1F00;
constexpr ushort kbAltT = 0x1400;
constexpr ushort kbAltU = 0x1600;
constexpr ushort kbAltV = 0x2F00;
constexpr ushort kbAltW = 0x1100;
constexpr ushort kbAltX = 0x2D00;
constexpr ushort kbAltY = 0x1500;
constexpr ushort kbAltZ = 0x2C00;
// 0x02 is also the scan code of the digit 1, but a typed '1' is 0x0231, so the two do not clash.
constexpr ushort kbAltSpace = 0x0200;

// Digits run from 1 upward with 0 last, so getAltCode() computes 1 to 9 as 0x78 + (digit - 1) and
// handles 0 apart.
constexpr ushort kbAlt1 = 0x7800;
constexpr ushort kbAlt2 = 0x7900;
constexpr ushort kbAlt3 = 0x7A00;
constexpr ushort kbAlt4 = 0x7B00;
constexpr ushort kbAlt5 = 0x7C00;
constexpr ushort kbAlt6 = 0x7D00;
constexpr ushort kbAlt7 = 0x7E00;
constexpr ushort kbAlt8 = 0x7F00;
constexpr ushort kbAlt9 = 0x8000;
constexpr ushort kbAlt0 = 0x8100;

// Scan code of the letter with its place in the alphabet as the character: C is 0x2E and 3, hence
// 0x2E03.
constexpr ushort kbCtrlA = 0x1E01;
constexpr ushort kbCtrlB = 0x3002;
constexpr ushort kbCtrlC = 0x2E03;
constexpr ushort kbCtrlD = 0x2004;
constexpr ushort kbCtrlE = 0x1205;
constexpr ushort kbCtrlF = 0x2106;
constexpr ushort kbCtrlG = 0x2207;
// Shares the character 8 with kbBack but not the scan code. keyCodeOfChar(8) gives kbBack;
// likewise the characters of Ctrl+I, Ctrl+J and Ctrl+M come out as Tab and Enter.
constexpr ushort kbCtrlH = 0x2308;
constexpr ushort kbCtrlI = 0x1709;
constexpr ushort kbCtrlJ = 0x240A;
constexpr ushort kbCtrlK = 0x250B;
constexpr ushort kbCtrlL = 0x260C;
constexpr ushort kbCtrlM = 0x320D;
constexpr ushort kbCtrlN = 0x310E;
constexpr ushort kbCtrlO = 0x180F;
constexpr ushort kbCtrlP = 0x1910;
constexpr ushort kbCtrlQ = 0x1011;
constexpr ushort kbCtrlR = 0x1312;
constexpr ushort kbCtrlS = 0x1F13;
constexpr ushort kbCtrlT = 0x1414;
constexpr ushort kbCtrlU = 0x1615;
constexpr ushort kbCtrlV = 0x2F16;
constexpr ushort kbCtrlW = 0x1117;
constexpr ushort kbCtrlX = 0x2D18;
constexpr ushort kbCtrlY = 0x1519;
constexpr ushort kbCtrlZ = 0x2C1A;

// Shift states in controlKeyState.
constexpr ushort kbRightShift = 0x0001;
constexpr ushort kbLeftShift = 0x0002;
// A mask for either Shift key, 0x0003. Test it with &, since comparing for equality would match
// only when both are held.
constexpr ushort kbShift = kbLeftShift | kbRightShift;
constexpr ushort kbCtrlShift = 0x0004;
constexpr ushort kbAltShift = 0x0008;
constexpr ushort kbInsState = 0x0080;

// Alt+letter / Alt+digit code of a character, 0 when it has none.
ushort getAltCode(char c);
// The letter or digit of an Alt code, 0 when keyCode is none.
char getAltChar(ushort keyCode);
// The PC scan code of a printable ASCII key (0 when unknown).
uchar scanCodeOf(char c);
// The key code of a plain ASCII character as the keyboard reports it (Enter, Tab, Esc, Back included).
ushort keyCodeOfChar(char c);

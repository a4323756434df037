#pragma once
// Events: mouse, keyboard, commands and broadcasts.
#include "tv/data/objects.h"
#include "tv/data/types.h"

constexpr ushort evNothing = 0x0000;
constexpr ushort evMouseDown = 0x0001;
constexpr ushort evMouseUp = 0x0002;
constexpr ushort evMouseMove = 0x0004;
constexpr ushort evMouseAuto = 0x0008;
constexpr ushort evKeyDown = 0x0010;
constexpr ushort evCommand = 0x0100;
constexpr ushort evBroadcast = 0x0200;
constexpr ushort evMouse = 0x000F;
constexpr ushort evKeyboard = 0x0010;
constexpr ushort evMessage = 0xFF00;

constexpr uchar mbLeftButton = 0x01;
constexpr uchar mbRightButton = 0x02;
constexpr ushort meMouseMoved = 0x01;
constexpr ushort meDoubleClick = 0x02;

struct MouseEventType {
  TPoint where;
  ushort eventFlags;
  ushort controlKeyState;
  uchar buttons;
};

struct CharScanType {
  uchar charCode;
  uchar scanCode;
};

struct KeyDownEvent {
  union {
    ushort keyCode;
    CharScanType charScan;
  };
  ushort controlKeyState;
  // The key's character as UTF-8 (empty for keys without one). charCode holds its PC form, '?' when
  // the character has none; text keeps characters beyond the PC set for input of host names.
  char text[5];
  uchar textLength;
};

struct MessageEvent {
  ushort command;
  union {
    void* infoPtr;
    long infoLong;
    ushort infoWord;
    short infoInt;
    uchar infoByte;
    char infoChar;
  };
};

struct TEvent {
  ushort what;
  union {
    MouseEventType mouse;
    KeyDownEvent keyDown;
    MessageEvent message;
  };
};

// Builds a key event for keyCode; for a code with a character the text holds it.
TEvent makeKeyEvent(ushort keyCode, ushort controlKeyState = 0);
// Builds a key event for a typed Unicode character.
TEvent makeCharEvent(char32_t ch);
TEvent makeCommandEvent(ushort command, void* infoPtr = nullptr);

#pragma once
// Message and input boxes, run modally on the application.
//
// messageBox: the kind (low two bits) gives the title, the button flags the buttons (Yes, No, OK,
// Cancel, in this order, centred in the bottom row); the result is the command of the button pressed,
// cmCancel for Esc. A text that begins with the character 3 is centred.
//
// inputBox: a label, an input line and OK/Cancel. s is a buffer of limit bytes (the text holds at most
// limit - 1 characters and a terminator); it is changed only when the box ends with OK.
#include <string_view>

#include "tv/data/objects.h"
#include "tv/data/types.h"

inline constexpr ushort mfWarning = 0x0000;
inline constexpr ushort mfError = 0x0001;
inline constexpr ushort mfInformation = 0x0002;
inline constexpr ushort mfConfirmation = 0x0003;

inline constexpr ushort mfYesButton = 0x0100;
inline constexpr ushort mfNoButton = 0x0200;
inline constexpr ushort mfOKButton = 0x0400;
inline constexpr ushort mfCancelButton = 0x0800;

inline constexpr ushort mfYesNoCancel = mfYesButton | mfNoButton | mfCancelButton;
inline constexpr ushort mfOKCancel = mfOKButton | mfCancelButton;

ushort messageBox(std::string_view msg, ushort aOptions);
ushort messageBoxRect(const TRect& r, std::string_view msg, ushort aOptions);

ushort inputBox(std::string_view title, std::string_view aLabel, char* s, uchar limit);
ushort inputBoxRect(const TRect& bounds, std::string_view title, std::string_view aLabel, char* s,
                    uchar limit);

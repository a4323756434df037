#pragma once
// The PC character set (code page 437) as Unicode, control positions as their PC glyphs.
#include <cstdint>

// Unicode code point of PC character c; 0 is drawn as a blank.
char32_t cp437ToUnicode(uint8_t c);
// PC character for a code point, or 0 when the PC set has none.
uint8_t unicodeToCp437(char32_t ch);

#pragma once
// A screen cell, what views draw and the back ends show.
#include <cstdint>

#include "text/cell_width.h"

// One Unicode code point and a PC colour attribute (low nibble foreground, high nibble background).
// A wide character takes its cell and the next, which holds cellContinuation.
struct TCell {
  char32_t ch = U' ';
  uint8_t attr = 0x07;
  friend bool operator==(const TCell&, const TCell&) = default;
};

// The right half of a wide character (beyond Unicode, so no text can hold it).
inline constexpr char32_t cellContinuation = 0x110000;

// Whether a code point takes two cells.
inline bool isWideChar(char32_t ch) {
  return ch != cellContinuation && mura::text::cellWidth(ch) == 2;
}

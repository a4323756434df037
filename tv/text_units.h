#pragma once
// Text as the screen shows it: one cell per UTF-8 code point, and one cell for every byte that is not
// part of a valid sequence (shown as its PC character). Widgets measure, cut and scroll text by these
// units so that names from the file system never split a character or run past their field.
#include <string>
#include <string_view>
#include <vector>

// The units of s, each a view into s.
std::vector<std::string_view> textUnits(std::string_view s);
// Length of the valid UTF-8 sequence starting at s[i] (1 for a stray byte).
std::size_t unitLength(std::string_view s, std::size_t i);
// Number of cells s takes.
int textWidth(std::string_view s);
// The part of s from cell `from` on, at most `count` cells.
std::string_view textCells(std::string_view s, int from, int count);
// "~" marks removed: the width of a title with a hot letter.
int cstrWidth(std::string_view s);
// The hot letter of "~x~" text, upper case, or 0.
char hotLetter(std::string_view s);

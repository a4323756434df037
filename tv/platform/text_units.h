#pragma once
// Outside text (names, paths, file contents) as the screen shows it (text/shown_text.h): one unit per
// glyph, a character composed with its marks (one or two cells) or an escape of bytes ("%E9", three
// cells a byte). Widgets measure, cut and scroll such text by these cells, so that a name never splits
// a character or runs past its field.
#include <string>
#include <string_view>
#include <vector>

// Decodes one character of the program's own text at s[i], advancing i: valid UTF-8 gives its code
// point; any other byte is taken as a PC character; control characters become their PC glyphs.
char32_t decodeTextChar(std::string_view s, std::size_t& i);
// Number of cells the program's own text with ~hot~ markers takes (the markers take none, a wide
// character two).
int cstrlen(std::string_view s);

// The units of s, each a view into s.
std::vector<std::string_view> textUnits(std::string_view s);
// Bytes of the unit that starts at s[i].
std::size_t unitLength(std::string_view s, std::size_t i);
// Number of cells s takes.
int textWidth(std::string_view s);
// The byte offset of the first unit of s that starts at or after cell `cell`.
std::size_t byteAtCell(std::string_view s, int cell);
// "~" marks removed: the width of a title with a hot letter.
int cstrWidth(std::string_view s);
// The hot letter of "~x~" text, upper case, or 0.
char hotLetter(std::string_view s);

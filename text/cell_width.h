#pragma once
// How many terminal cells a code point takes, as the C library's wcwidth says in a UTF-8 locale (its
// tables are built in, so the answer does not hang on the locale a test or a program runs in), and the
// canonical composition (NFC) of a base and a combining mark.
namespace mura::text {

// 2 for wide (East Asian wide and full-width) characters, 0 for combining marks and other characters
// of no width, -1 for control characters (C0, DEL, C1), 1 for all others.
int cellWidth(char32_t ch);
// The composed form of base followed by mark, or 0 when there is none.
char32_t composed(char32_t base, char32_t mark);

}  // namespace mura::text

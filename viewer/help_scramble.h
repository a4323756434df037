#pragma once
// The help file "mura.ann": pages of plain text, each followed by one separator byte, every page byte
// stored as its XOR with a fixed key. A byte whose XOR would be 0x1A (the old end-of-file mark that
// text-mode readers stop at) is stored unchanged, and reading leaves such a byte as it is, so a file
// made by this rule can be read by any text-mode reader.
//
// The rule cannot tell a plain 0x1A from the byte that scrambles to it, so plain pages must not hold
// 0x1A; nor a line feed (it separates pages), nor a NUL or the key itself (both end a page's text).
// The key 0xFF and the separator 0xF5 are bytes that UTF-8 never uses, so every UTF-8 text free of
// those three control characters can be stored.
#include <cstddef>
#include <istream>
#include <string>
#include <string_view>

namespace mura::help {

inline constexpr unsigned char key = 0xFF;
inline constexpr unsigned char separator = '\n' ^ key;
inline constexpr unsigned char endOfFileMark = 0x1A;
// The longest page the help dialog shows at once; the rest of a longer page becomes the next page.
inline constexpr std::size_t maxPageBytes = 255;
// The area the help dialog shows a page in, word-wrapped.
inline constexpr int pageColumns = 40;
inline constexpr int pageRows = 5;

unsigned char scrambleByte(unsigned char plain);
unsigned char unscrambleByte(unsigned char stored);

// A page as stored, without its separator.
std::string scramblePage(std::string_view plain);
// Unscrambles a NUL-terminated page in place; a byte that unscrambles to NUL ends the text there.
void unscrambleInPlace(char* text);

// True when the byte can stand in a plain page and come back as it was.
bool storable(unsigned char plain);

// Reads the next stored page into dest (room for maxPageBytes + 1), NUL-terminated and still
// scrambled: up to maxPageBytes bytes, stopping before the separator, which is consumed, or at the
// end of the file. A page of exactly maxPageBytes bytes takes its separator along, so it is not
// followed by a blank page. Returns the number of bytes stored; a read that meets the end of the file
// at once stores nothing and leaves the stream failed.
std::size_t readStoredPage(std::istream& in, char* dest);

}  // namespace mura::help

/*
 * Converts help pages to and from their stored bytes and reads them from a stream. Reading comes
 * before unscrambling, because the separator is looked for in its stored form.
 */
#include "viewer/help_scramble.h"

namespace mura::help {

unsigned char scrambleByte(unsigned char plain) {
  // Plain 0xE5 would become 0x1A, so it stays 0xE5; unscrambling meets the same 0x1A and keeps it
  // too.
  const unsigned char s = plain ^ key;
  return s == endOfFileMark ? plain : s;
}

unsigned char unscrambleByte(unsigned char stored) {
  const unsigned char p = stored ^ key;
  return p == endOfFileMark ? stored : p;
}

std::string scramblePage(std::string_view plain) {
  std::string out;
  out.reserve(plain.size());
  for (const char c : plain) out.push_back(static_cast<char>(scrambleByte(static_cast<unsigned char>(c))));
  return out;
}

void unscrambleInPlace(char* text) {
  // The end is looked up anew at each step: a byte that becomes NUL ends the page.
  for (char* p = text; *p != '\0'; ++p)
    *p = static_cast<char>(unscrambleByte(static_cast<unsigned char>(*p)));
}

bool storable(unsigned char plain) {
  return plain != endOfFileMark && plain != '\n' && plain != '\0' && plain != key;
}

}  // namespace mura::help

namespace mura::help {

std::size_t readStoredPage(std::istream& in, char* dest) {
  std::size_t n = 0;
  while (n < maxPageBytes) {
    // The result is an int from 0 to 255 for a byte, so a stored 0xFF is not mistaken for the end
    // of the file.
    const int c = in.get();
    if (c == std::char_traits<char>::eof() || c == separator) break;
    dest[n++] = static_cast<char>(c);
  }
  if (n == maxPageBytes && in.peek() == separator) in.get();
  dest[n] = '\0';
  return n;
}

}  // namespace mura::help

/*
 * Checks, decodes and encodes UTF-8 in strings that may hold other bytes. sequenceLength is the
 * one judge of what is valid: validUtf8 steps through a string by its answers, and
 * sequenceBoundary uses it to find a sequence that covers a position. codePointAt does no checks
 * and relies on a length that sequenceLength gave.
 */
#include "text/utf8.h"

namespace mura::text {

// The caller must make sure that at < s.size(), for the first byte is read unchecked.
std::size_t sequenceLength(std::string_view s, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char b = byte(at);
  if (b < 0x80) return 1;
  std::size_t n;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (b >= 0xC2 && b <= 0xDF) {
    n = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 3;
    if (b == 0xE0) low = 0xA0;   // no overlong forms
    if (b == 0xED) high = 0x9F;  // no surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4;
    // Lower second bytes would be overlong forms of code points below U+10000.
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  // The length is tested first, so that the reads after it stay inside s.
  if (at + n > s.size() || byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (std::size_t i = 2; i < n; ++i)
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
  return n;
}

char32_t codePointAt(std::string_view s, std::size_t at, std::size_t n) {
  const auto b0 = static_cast<unsigned char>(s[at]);
  if (n <= 1) return b0;
  // The mask keeps the payload of the first byte: 0x1F, 0x0F or 0x07 for n = 2, 3 or 4. E2 82 AC
  // gives 0x2, then 0x82, then 0x20AC.
  char32_t cp = b0 & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[at + k]) & 0x3F);
  return cp;
}

bool validUtf8(std::string_view s) {
  for (std::size_t at = 0; at < s.size();) {
    const std::size_t n = sequenceLength(s, at);
    if (n == 0) return false;
    at += n;
  }
  return true;
}

void appendUtf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

std::size_t sequenceBoundary(std::string_view s, std::size_t at) {
  if (at >= s.size()) return s.size();
  // A sequence is at most 4 bytes long: one that covers `at` starts at most 3 bytes before it.
  for (std::size_t back = 1; back <= 3 && back <= at; ++back) {
    // n > back means that the sequence runs past `at`. In "a" followed by E2 82 AC, at = 2 finds n
    // = 3 one byte back and gives 1. A stray continuation byte belongs to no sequence, so `at`
    // stays.
    const std::size_t n = sequenceLength(s, at - back);
    if (n > back) return at - back;
  }
  return at;
}

}  // namespace mura::text

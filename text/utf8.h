#pragma once
// UTF-8 as the system meets it: names are bytes, most of them UTF-8, some not. A sequence is valid
// when it is the shortest form of a code point of Unicode that is not a surrogate.
#include <cstddef>
#include <string>
#include <string_view>

namespace mura::text {

// Length of the valid sequence that starts at s[at], 0 when none starts there.
std::size_t sequenceLength(std::string_view s, std::size_t at);
// The code point of the valid sequence of length n at s[at].
char32_t codePointAt(std::string_view s, std::size_t at, std::size_t n);
bool validUtf8(std::string_view s);
void appendUtf8(std::string& out, char32_t ch);
// The second to fourth bytes of a sequence.
constexpr bool isContinuationByte(unsigned char b) {
  return (b & 0xC0) == 0x80;
}
// The greatest position up to `at` that does not cut a valid sequence of s in two.
std::size_t sequenceBoundary(std::string_view s, std::size_t at);

}  // namespace mura::text

/*
 * Walks the text from its start, cell by cell, to find the byte range of the wanted cells, so a
 * valid multi-byte sequence is never split.
 */
#include "browser/text_cells.h"

namespace mura {

namespace {
// Bytes of the cell that starts at text[i].
std::size_t cellLength(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  std::size_t length = lead >= 0xF0 && lead <= 0xF4  ? 4
                       : lead >= 0xE0                ? 3
                       : lead >= 0xC2 && lead < 0xE0 ? 2
                                                     : 1;
  // Bytes above 0xF4 were given length 3 above, but no UTF-8 sequence starts with them.
  if (lead < 0x80 || lead > 0xF4) return 1;
  if (i + length > text.size()) return 1;
  for (std::size_t k = 1; k < length; ++k)
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 1;
  return length;
}
}  // namespace

std::string cellsFrom(std::string_view text, int first, int count) {
  std::size_t i = 0;
  for (int cell = 0; cell < first && i < text.size(); ++cell) i += cellLength(text, i);
  const std::size_t start = i;
  // For "aéb", first 1 and count 1 move i from 1 to 3, both bytes of é.
  for (int cell = 0; cell < count && i < text.size(); ++cell) i += cellLength(text, i);
  return std::string(text.substr(start, i - start));
}

}  // namespace mura

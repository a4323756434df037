/*
 * Builds the window's header as one string, from the record's texts and the counts the caller
 * gives. Each labelled line is a list of pieces that fitLine pads and joins, while textOf supplies
 * the values, so a missing record still yields every label. Nothing is kept between calls, so the
 * text can be made again for each new width.
 */
#include "browser/record_header_text.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

namespace mura {

namespace {

struct Piece {
  std::string text;
  int fieldWidth;  // 0: no field; otherwise the text is right-aligned with blanks to this width
};

// Joins the pieces; when the line would be wider than width, the padding of the fields gives way,
// the last field first, down to one blank each.
std::string fitLine(std::initializer_list<Piece> pieces, int width) {
  std::vector<int> padding;
  int length = 0;
  for (const Piece& p : pieces) {
    const int pad = std::max(0, p.fieldWidth - static_cast<int>(p.text.size()));
    padding.push_back(pad);
    length += pad + static_cast<int>(p.text.size());
  }
  // Takes from the last field backwards only what the line has too much. When the FILES line is 12
  // over, "BYTES FREE: " gives 9 of its 10 blanks and "PATHS: " 3 of its 9. Pieces without a field
  // have nothing to give, and the text itself is never shortened.
  for (std::size_t i = padding.size(); i-- > 0 && length > width;) {
    const int spare = std::max(0, padding[i] - 1);
    const int give = std::min(spare, length - width);
    padding[i] -= give;
    length -= give;
  }
  std::string line;
  std::size_t i = 0;
  for (const Piece& p : pieces) {
    line.append(static_cast<std::size_t>(padding[i++]), ' ');
    line += p.text;
  }
  return line;
}

std::string textOf(const RecordHeader* header, std::optional<std::string> RecordHeader::*field) {
  if (!header) return {};
  const auto& value = header->*field;
  return value ? *value : std::string();
}

}  // namespace

std::string recordHeaderText(const RecordHeader* header, unsigned recordNumber, unsigned recordCount,
                             long changes, int width) {
  std::string text;
  text += fitLine({{"DATE: ", 0},
                   {textOf(header, &RecordHeader::dateText), 0},
                   {"RECORD: ", 31},
                   {std::to_string(recordNumber) + " of " + std::to_string(recordCount), 0}},
                  width);
  text += '\n';
  text += std::string(71, '=');
  text += '\n';
  text += fitLine({{"FILES: ", 0},
                   {textOf(header, &RecordHeader::filesText), 0},
                   {"PATHS: ", 16},
                   {textOf(header, &RecordHeader::directoriesText), 0},
                   {"BYTES FREE: ", 22},
                   {textOf(header, &RecordHeader::bytesFreeText) + " (" +
                        textOf(header, &RecordHeader::percentUnusedText) + "%)",
                    0}},
                  width);
  text += "\n\n";
  // Printed as passed: the window gives -1 when it has no list.
  text += "CHANGES: " + std::to_string(changes);
  return text;
}

}  // namespace mura

/*
 * Fills one row of at most maxViewWidth cells for a view to write out. Text goes through put(),
 * which also lays the continuation cell behind a wide character, while the PC-character and
 * cell-copy methods store into the array directly. Positions outside the array are skipped, so
 * callers may start left of it or run past its end. The palette constructor at the end copies its
 * bytes behind a length entry.
 */
#include "tv/core/draw_buffer.h"

#include <algorithm>
#include <string>

#include "text/shown_text.h"
#include "tv/core/palette.h"
#include "tv/platform/cp437.h"

TDrawBuffer::TDrawBuffer() = default;

void TDrawBuffer::put(int x, char32_t ch, uchar attr, int limit) {
  // The tests below compare with limit alone, so it must not exceed the array.
  limit = std::min(limit, maxViewWidth);
  const bool wide = isWideChar(ch);
  if (wide && x + 1 >= limit) ch = U' ';  // half a character is never drawn
  if (x >= 0 && x < limit) {
    data_[x].ch = ch;
    if (attr != 0) data_[x].attr = attr;
  }
  if (wide && ch != U' ' && x + 1 >= 0 && x + 1 < limit) {
    data_[x + 1].ch = cellContinuation;
    if (attr != 0) data_[x + 1].attr = attr;
  }
}

void TDrawBuffer::moveChar(int indent, char c, uchar attr, int count) {
  const char32_t ch = cp437ToUnicode(static_cast<uint8_t>(c));
  for (int x = indent; x < indent + count && x < maxViewWidth; ++x) {
    if (x < 0) continue;
    if (c != 0) data_[x].ch = ch;
    if (attr != 0) data_[x].attr = attr;
  }
}

int TDrawBuffer::moveStr(int indent, std::string_view str, uchar attr) {
  return moveStr(indent, str, attr, maxViewWidth, 0);
}

int TDrawBuffer::moveStr(int indent, std::string_view str, uchar attr, int maxWidth, int begin) {
  int x = indent, skipped = 0;
  const int limit = indent + maxWidth;
  // The loop has no step of its own: decodeTextChar moves i past the character it decodes.
  for (std::size_t i = 0; i < str.size() && x < limit && x < maxViewWidth;) {
    const char32_t ch = decodeTextChar(str, i);
    // begin counts characters, not cells; x stays put meanwhile, so the first kept character lands
    // at indent.
    if (skipped < begin) {
      ++skipped;
      continue;
    }
    put(x, ch, attr, limit);
    x += isWideChar(ch) ? 2 : 1;
  }
  // A wide character cut at the limit still adds 2 to x. With indent 0, maxWidth 5 and such a
  // character at 4, x ends at 6 and 5 is returned.
  return std::min(x, limit) - indent;
}

int TDrawBuffer::moveText(int indent, std::string_view str, uchar attr, int maxWidth, int begin) {
  const int end = begin + maxWidth;  // in cells of the shown text
  const int limit = indent + maxWidth;
  int cell = 0;
  // Maps a cell of the shown text to the buffer: with indent 10 and begin 3, cell 3 goes to 10.
  const auto at = [&](int c) { return indent + c - begin; };
  const auto single = [&](char32_t ch, uchar a) {
    if (cell >= begin && cell < end) put(at(cell), ch, a, limit);
    ++cell;
  };
  mura::text::GlyphReader reader(str);
  for (mura::text::Glyph g; cell < end && reader.next(g);) {
    if (g.escaped) {
      std::string escape;
      for (std::size_t k = g.begin; k < g.end; ++k)
        mura::text::appendHexEscape(escape, static_cast<unsigned char>(str[k]));
      for (char c : escape) {
        const int x = at(cell);
        // With attr 0 the escape colour is derived from the background already in the cell.
        const uchar kept = x >= 0 && x < maxViewWidth ? data_[x].attr : 0x07;
        single(static_cast<unsigned char>(c), escapeAttr(attr != 0 ? attr : kept));
      }
    } else if (g.width == 2 && (cell < begin || cell + 1 >= end)) {
      single(U' ', attr);  // a wide character cut by an edge
      single(U' ', attr);
    } else if (g.width == 2) {
      put(at(cell), g.ch, attr, limit);
      cell += 2;
    } else {
      single(g.ch, attr);
    }
  }
  // Text that ends before begin gives 0: 4 cells with begin 6 would otherwise return -2.
  return std::max(0, std::min(cell, end) - begin);
}

int TDrawBuffer::moveCStr(int indent, std::string_view str, ushort attrs) {
  int x = indent;
  bool hot = false;
  for (std::size_t i = 0; i < str.size();) {
    // A marker takes no cell and is not counted in the result.
    if (str[i] == '~') {
      hot = !hot;
      ++i;
      continue;
    }
    const char32_t ch = decodeTextChar(str, i);
    if (x >= maxViewWidth) break;
    put(x, ch, static_cast<uchar>(hot ? (attrs >> 8) : (attrs & 0xFF)), maxViewWidth);
    x += isWideChar(ch) ? 2 : 1;
  }
  return x - indent;
}

void TDrawBuffer::moveBuf(int indent, const void* source, uchar attr, int count) {
  const auto* src = static_cast<const unsigned char*>(source);
  for (int k = 0; k < count; ++k) {
    const int x = indent + k;
    if (x >= maxViewWidth) break;
    if (x < 0) continue;
    data_[x].ch = cp437ToUnicode(src[k]);
    if (attr != 0) data_[x].attr = attr;
  }
}

void TDrawBuffer::moveCells(int indent, const TCell* source, int count) {
  for (int k = 0; k < count; ++k) {
    const int x = indent + k;
    if (x >= maxViewWidth) break;
    if (x >= 0) data_[x] = source[k];
  }
}

void TDrawBuffer::putChar(int indent, char c) {
  if (indent >= 0 && indent < maxViewWidth) data_[indent].ch = cp437ToUnicode(static_cast<uint8_t>(c));
}

void TDrawBuffer::putCodePoint(int indent, char32_t ch) {
  if (indent >= 0 && indent < maxViewWidth) data_[indent].ch = ch;
}

void TDrawBuffer::putAttribute(int indent, uchar attr) {
  if (indent >= 0 && indent < maxViewWidth) data_[indent].attr = attr;
}

// The length is passed in because the bytes may include zero, which would end a C string.
TPalette::TPalette(const char* d, ushort len) : data_(static_cast<std::size_t>(len) + 1) {
  data_[0] = static_cast<uchar>(len);
  for (ushort i = 0; i < len; ++i) data_[i + 1] = static_cast<uchar>(d[i]);
}

/*
 * Turns text into screen cells, one cell per character, and clips it to the buffer.
 * decodeTextChar() is the one place where UTF-8 and PC bytes are told apart; the width functions
 * and the string moves all step through text with it, so measured and drawn widths agree. The
 * byte-based moves skip it and map each byte through the PC set.
 */
#include "tv/draw_buffer.h"

#include <string>

#include "tv/cp437.h"
#include "tv/palette.h"

// The caller must ensure i < s.size(). Each call advances i by at least one, which is what ends
// the loops built on it.
char32_t decodeTextChar(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return (b0 < 0x20 || b0 == 0x7F) ? cp437ToUnicode(b0) : b0;
  }
  int len = 0;
  char32_t cp = 0;
  // C0 and C1 could only start overlong forms, so two-byte sequences begin at C2. The masks keep
  // the payload bits: E2 82 AC starts as 2, becomes 0x82, then 0x20AC.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    cp = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    cp = b0 & 0x07;
  }
  // A sequence cut off by the end of the text is not read past it; its lead byte falls through to
  // the PC mapping below.
  if (len != 0 && i + len <= s.size()) {
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      const auto bk = static_cast<unsigned char>(s[i + k]);
      if ((bk & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (bk & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode are not text.
    if (ok && ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
               (cp >= 0xD800 && cp <= 0xDFFF)))
      ok = false;
    if (ok) {
      i += len;
      // C1 controls are never sent to the terminal; show them as the PC characters of those bytes.
      if (cp >= 0x80 && cp < 0xA0) return cp437ToUnicode(static_cast<uint8_t>(cp));
      return cp;
    }
  }
  // Only the one bad byte is consumed, so decoding picks up again at the very next byte.
  ++i;
  return cp437ToUnicode(b0);
}

int strwidth(std::string_view s) {
  int n = 0;
  for (std::size_t i = 0; i < s.size();) {
    decodeTextChar(s, i);
    ++n;
  }
  return n;
}

int cstrlen(std::string_view s) {
  int n = 0;
  for (std::size_t i = 0; i < s.size();) {
    if (s[i] == '~') {
      ++i;
      continue;
    }
    decodeTextChar(s, i);
    ++n;
  }
  return n;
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

TDrawBuffer::TDrawBuffer() = default;

// Since 0 means "keep" here, an attribute of 0 has to be set with putAttribute(), which stores it
// as is.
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
  int x = indent;
  int n = 0, skipped = 0;
  for (std::size_t i = 0; i < str.size() && n < maxWidth;) {
    const char32_t ch = decodeTextChar(str, i);
    if (skipped < begin) {
      ++skipped;
      continue;
    }
    // Columns left of 0 are not stored but still use up their characters, so text starting at a
    // negative indent stays aligned.
    if (x >= maxViewWidth) break;
    if (x >= 0) {
      data_[x].ch = ch;
      if (attr != 0) data_[x].attr = attr;
    }
    ++x;
    ++n;
  }
  return n;
}

// With attrs 0x1E1F, "~F~iles" puts F in 0x1E and "iles" in 0x1F, and returns 5.
int TDrawBuffer::moveCStr(int indent, std::string_view str, ushort attrs) {
  int x = indent;
  bool hot = false;
  for (std::size_t i = 0; i < str.size();) {
    if (str[i] == '~') {
      hot = !hot;
      ++i;
      continue;
    }
    const char32_t ch = decodeTextChar(str, i);
    if (x >= maxViewWidth) break;
    if (x >= 0) {
      data_[x].ch = ch;
      const uchar a = static_cast<uchar>(hot ? (attrs >> 8) : (attrs & 0xFF));
      if (a != 0) data_[x].attr = a;
    }
    ++x;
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

// The length goes into entry 0, so colours are counted from 1, as in getColor(1).
TPalette::TPalette(const char* d, ushort len) : data_(static_cast<std::size_t>(len) + 1) {
  data_[0] = static_cast<uchar>(len);
  for (ushort i = 0; i < len; ++i) data_[i + 1] = static_cast<uchar>(d[i]);
}

/*
 * Encodes numbers and strings as little-endian fields and decodes them from a stream. The stream,
 * string and FieldBuffer writers share the same templates, which differ only in the append
 * overload they reach, so the layouts agree byte for byte. The readers mirror the writers and give
 * nullopt on a short read.
 */
#include "store/stored_fields.h"

#include <algorithm>

namespace mura::store {

namespace {

// The overloads for standard types must stand above the templates: argument-dependent lookup would
// search namespace std for them, not this one.
void append(std::ostream& out, const char* bytes, std::size_t n) {
  out.write(bytes, static_cast<std::streamsize>(n));
}
void append(std::string& out, const char* bytes, std::size_t n) {
  out.append(bytes, n);
}
void append(FieldBuffer& out, const char* bytes, std::size_t n) {
  out.append(bytes, n);
}

template <typename Out>
void putLittle(Out& out, std::uint64_t v, int bytes) {
  char b[8];
  // Lowest byte first: 0x1234 in 2 bytes is 34 12. Bits above the field's width are dropped.
  for (int i = 0; i < bytes; ++i) b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  append(out, b, static_cast<std::size_t>(bytes));
}

template <typename Out>
void putWideWordTo(Out& out, std::uint64_t v) {
  // 65534 is written as FE FF. 65535 already takes the long form, since a bare FF FF is the marker
  // that 8 bytes follow.
  if (v < 0xFFFF) return putLittle(out, v, 2);
  putLittle(out, 0xFFFF, 2);
  putLittle(out, v, 8);
}

template <typename Out>
void putWideLongTo(Out& out, std::uint64_t v) {
  if (v < 0xFFFFFFFFu) return putLittle(out, v, 4);
  putLittle(out, 0xFFFFFFFFu, 4);
  putLittle(out, v, 8);
}

template <typename Out>
void putStringTo(Out& out, std::string_view s) {
  // Longer strings are cut: 300 bytes become the length byte 254 and the first 254 bytes. Length
  // 255 stays reserved.
  std::size_t n = std::min<std::size_t>(s.size(), 254);
  char length = static_cast<char>(n);
  append(out, &length, 1);
  append(out, s.data(), n);
}

std::optional<std::uint64_t> getLittle(std::istream& in, int bytes) {
  char b[8];
  if (!in.read(b, bytes)) return std::nullopt;
  return littleValue(b, static_cast<std::size_t>(bytes));
}

}  // namespace

void putByte(std::ostream& out, std::uint8_t v) {
  out.put(static_cast<char>(v));
}
void putWord(std::ostream& out, std::uint16_t v) {
  putLittle(out, v, 2);
}
void putLong(std::ostream& out, std::uint32_t v) {
  putLittle(out, v, 4);
}

void putWordSaturated(std::ostream& out, std::uint64_t v) {
  // Limited before the cast, which alone would turn 70000 into 4464.
  putWord(out, static_cast<std::uint16_t>(std::min<std::uint64_t>(v, 0xFFFF)));
}

void putWideWord(std::ostream& out, std::uint64_t v) {
  putWideWordTo(out, v);
}

void putWideLong(std::ostream& out, std::uint64_t v) {
  putWideLongTo(out, v);
}

void putQuad(std::ostream& out, std::uint64_t v) {
  putLittle(out, v, 8);
}

void putString(std::ostream& out, std::string_view s) {
  putStringTo(out, s);
}

void FieldBuffer::append(const char* bytes, std::size_t n) {
  // Bytes beyond the capacity are dropped without a sign: with 510 held, an append of 4 stores 2.
  // As size_ never passes capacity, the subtraction cannot wrap.
  n = std::min(n, capacity - size_);
  std::copy(bytes, bytes + n, data_ + size_);
  size_ += n;
}
void FieldBuffer::putByte(std::uint8_t v) {
  const char c = static_cast<char>(v);
  append(&c, 1);
}
void FieldBuffer::putWord(std::uint16_t v) {
  putLittle(*this, v, 2);
}
void FieldBuffer::putLong(std::uint32_t v) {
  putLittle(*this, v, 4);
}
void FieldBuffer::putWideWord(std::uint64_t v) {
  putWideWordTo(*this, v);
}
void FieldBuffer::putWideLong(std::uint64_t v) {
  putWideLongTo(*this, v);
}
void FieldBuffer::putString(std::string_view s) {
  putStringTo(*this, s);
}

void putByte(std::string& out, std::uint8_t v) {
  out += static_cast<char>(v);
}
void putLong(std::string& out, std::uint32_t v) {
  putLittle(out, v, 4);
}
void putWideLong(std::string& out, std::uint64_t v) {
  putWideLongTo(out, v);
}
void putString(std::string& out, std::string_view s) {
  putStringTo(out, s);
}

std::optional<std::uint8_t> getByte(std::istream& in) {
  auto v = getLittle(in, 1);
  if (!v) return std::nullopt;
  return static_cast<std::uint8_t>(*v);
}

std::optional<std::uint16_t> getWord(std::istream& in) {
  auto v = getLittle(in, 2);
  if (!v) return std::nullopt;
  return static_cast<std::uint16_t>(*v);
}

std::optional<std::uint32_t> getLong(std::istream& in) {
  auto v = getLittle(in, 4);
  if (!v) return std::nullopt;
  return static_cast<std::uint32_t>(*v);
}

std::optional<std::uint64_t> getWideWord(std::istream& in) {
  auto v = getWord(in);
  if (!v) return std::nullopt;
  // The marker is no value itself; the exact one follows, and a stream that ends before it gives
  // nullopt.
  if (*v != 0xFFFF) return *v;
  return getLittle(in, 8);
}

std::optional<std::uint64_t> getWideLong(std::istream& in) {
  auto v = getLong(in);
  if (!v) return std::nullopt;
  if (*v != 0xFFFFFFFFu) return *v;
  return getLittle(in, 8);
}

std::optional<std::uint64_t> getQuad(std::istream& in) {
  return getLittle(in, 8);
}

std::optional<std::string> getString(std::istream& in) {
  auto n = getByte(in);
  if (!n || *n == 255) return std::nullopt;
  std::string s(*n, '\0');
  // Length 0 is a valid empty string and reads nothing more.
  if (*n > 0 && !in.read(s.data(), *n)) return std::nullopt;
  return s;
}

}  // namespace mura::store

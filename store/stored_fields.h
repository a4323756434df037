#pragma once
// Field encodings of the drive file and the path list: byte, word (unsigned 16-bit little-endian),
// long (32-bit little-endian) and string (a length byte 0 to 254 and the characters; 255 is no string).
//
// Values beyond the old ranges never wrap silently. A word field whose value is 65535 or more is
// written as 0xFFFF followed by the exact value as 8 bytes; a long field whose value is 0xFFFFFFFF or
// more as 0xFFFFFFFF followed by 8 bytes. A value that fits keeps the exact old layout. Two fields
// keep their old rule instead: the head count words saturate at 65535 (putWordSaturated; readers then
// read entries up to the end), and the path list's per-directory byte sum wraps (putLong of the low
// 32 bits). A quad is 8 bytes little-endian, used only by formats newer than these two.
#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace mura::store {

// The value of n bytes (at most 8) stored little-endian, for fields already in memory.
inline std::uint64_t littleValue(const char* bytes, std::size_t n) {
  std::uint64_t v = 0;
  for (std::size_t i = n; i-- > 0;) v = v << 8 | static_cast<unsigned char>(bytes[i]);
  return v;
}

void putByte(std::ostream& out, std::uint8_t v);
void putWord(std::ostream& out, std::uint16_t v);
void putLong(std::ostream& out, std::uint32_t v);
void putWordSaturated(std::ostream& out, std::uint64_t v);
void putWideWord(std::ostream& out, std::uint64_t v);  // word, or 0xFFFF + 8 bytes
void putWideLong(std::ostream& out, std::uint64_t v);  // long, or 0xFFFFFFFF + 8 bytes
void putQuad(std::ostream& out, std::uint64_t v);      // always 8 bytes
// At most 254 bytes are written (callers pass stored forms, which fit).
void putString(std::ostream& out, std::string_view s);
// The same encodings appended to bytes in memory, for entries made away from their file.
void putByte(std::string& out, std::uint8_t v);
void putLong(std::string& out, std::uint32_t v);
void putWideLong(std::string& out, std::uint64_t v);
void putString(std::string& out, std::string_view s);

// The same encodings gathered for one write (or one append) of a few fields: a drive file entry's
// head, a file record, a path list entry. Holds at most capacity bytes, room for one string and the
// numbers of any of those.
class FieldBuffer {
 public:
  static constexpr std::size_t capacity = 512;
  void putByte(std::uint8_t v);
  void putWord(std::uint16_t v);
  void putLong(std::uint32_t v);
  void putWideWord(std::uint64_t v);
  void putWideLong(std::uint64_t v);
  void putString(std::string_view s);
  void append(const char* bytes, std::size_t n);
  std::string_view bytes() const { return {data_, size_}; }
  void writeTo(std::ostream& out) const { out.write(data_, static_cast<std::streamsize>(size_)); }

 private:
  char data_[capacity];
  std::size_t size_ = 0;
};

// Readers: nullopt when the stream ends or fails.
std::optional<std::uint8_t> getByte(std::istream& in);
std::optional<std::uint16_t> getWord(std::istream& in);
std::optional<std::uint32_t> getLong(std::istream& in);
std::optional<std::uint64_t> getWideWord(std::istream& in);
std::optional<std::uint64_t> getWideLong(std::istream& in);
std::optional<std::uint64_t> getQuad(std::istream& in);
// A string, or nullopt for the length byte 255 (no string) or a short read.
std::optional<std::string> getString(std::istream& in);

}  // namespace mura::store

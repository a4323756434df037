/*
 * Moves integers, strings and raw bytes between memory and a stream buffer in a byte order
 * independent of the machine. The typed reads and writes all go through readBytes() and
 * writeBytes(), which alone touch the data and record failures in the shared state. Callers can
 * therefore read several fields in a row and test fail() once at the end. The file part attaches
 * its buffer on a successful open and detaches it on failure or close.
 */
#include "tv/data/streams.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uchar noString = 255;
constexpr std::size_t maxStringLength = 254;

}  // namespace

uchar ipstream::readByte() {
  uchar v = 0;
  readBytes(&v, 1);
  return v;
}

ushort ipstream::readWord() {
  uchar b[2] = {};
  readBytes(b, 2);
  // The low byte comes first: bytes 0x34 0x12 give 0x1234.
  return static_cast<ushort>(b[0] | (b[1] << 8));
}

std::uint32_t ipstream::readLong() {
  uchar b[4] = {};
  readBytes(b, 4);
  // Each byte is widened to unsigned before the shift, since a top byte of 0x80 or more would not
  // fit a signed int when shifted by 24.
  return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
         (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

// Every path fills the whole of data, so the caller never sees uninitialized bytes, even after a
// failure.
void ipstream::readBytes(void* data, std::size_t size) {
  if (size == 0) return;
  if (fail() || bp == nullptr) {
    std::memset(data, 0, size);
    setState(failbit);
    return;
  }
  auto got =
      static_cast<std::size_t>(bp->sgetn(static_cast<char*>(data), static_cast<std::streamsize>(size)));
  if (got < size) {
    // The bytes that did arrive are kept: a word cut off after 0x34 reads as 0x0034, with eof and
    // fail set.
    std::memset(static_cast<char*>(data) + got, 0, size - got);
    setState(eofbit | failbit);
  }
}

bool ipstream::readString(std::string& out) {
  out.clear();
  uchar len = readByte();
  // fail() has to be tested as well, because a failed readByte() returns 0, which would otherwise
  // pass for an empty string.
  if (fail() || len == noString) return false;
  out.resize(len);
  readBytes(out.data(), len);
  if (fail()) {
    out.clear();
    return false;
  }
  return true;
}

char* ipstream::readString() {
  std::string s;
  if (!readString(s)) return nullptr;
  char* p = new char[s.size() + 1];
  std::memcpy(p, s.data(), s.size());
  p[s.size()] = '\0';
  return p;
}

char* ipstream::readString(char* buf, std::size_t maxLen) {
  std::string s;
  // The string is read before maxLen is looked at, so the stream moves past it even when maxLen is
  // 0.
  if (!readString(s) || maxLen == 0) return nullptr;
  std::size_t n = std::min(s.size(), maxLen - 1);
  std::memcpy(buf, s.data(), n);
  buf[n] = '\0';
  return buf;
}

std::streampos ipstream::tellg() {
  if (bp == nullptr || fail()) return std::streampos(-1);
  return bp->pubseekoff(0, std::ios::cur, std::ios::in);
}

ipstream& ipstream::seekg(std::streampos pos) {
  // A seek starts afresh after a read that met the end of the file.
  if (bp == nullptr || bad()) return *this;
  clear(rdstate() & ~(eofbit | failbit));
  if (bp->pubseekpos(pos, std::ios::in) == std::streampos(-1)) setState(failbit);
  return *this;
}

ipstream& ipstream::seekg(std::streamoff off, std::ios::seekdir dir) {
  if (bp == nullptr || bad()) return *this;
  clear(rdstate() & ~(eofbit | failbit));
  if (bp->pubseekoff(off, dir, std::ios::in) == std::streampos(-1)) setState(failbit);
  return *this;
}

void opstream::writeByte(uchar v) {
  writeBytes(&v, 1);
}

void opstream::writeWord(ushort v) {
  uchar b[2] = {static_cast<uchar>(v & 0xFF), static_cast<uchar>(v >> 8)};
  writeBytes(b, 2);
}

void opstream::writeLong(std::uint32_t v) {
  uchar b[4] = {static_cast<uchar>(v & 0xFF), static_cast<uchar>((v >> 8) & 0xFF),
                static_cast<uchar>((v >> 16) & 0xFF), static_cast<uchar>(v >> 24)};
  writeBytes(b, 4);
}

void opstream::writeBytes(const void* data, std::size_t size) {
  if (size == 0) return;
  if (fail() || bp == nullptr) {
    setState(failbit);
    return;
  }
  auto put = bp->sputn(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  // A short write also sets bad, so seekg() on the same stream does nothing until clear().
  if (put < static_cast<std::streamsize>(size)) setState(badbit | failbit);
}

void opstream::writeString(const char* s) {
  // Null and empty stay distinct in the file: null writes the byte 255, an empty string writes 0.
  if (s == nullptr) {
    writeByte(noString);
    return;
  }
  writeString(std::string_view(s));
}

void opstream::writeString(std::string_view s) {
  // Longer text is cut, not refused: 300 characters are stored as the length 254 and the first 254
  // characters.
  std::size_t n = std::min(s.size(), maxStringLength);
  writeByte(static_cast<uchar>(n));
  writeBytes(s.data(), n);
}

std::streampos opstream::tellp() {
  if (bp == nullptr || fail()) return std::streampos(-1);
  return bp->pubseekoff(0, std::ios::cur, std::ios::out);
}

opstream& opstream::seekp(std::streampos pos) {
  // Unlike seekg(), this does not lift an earlier failure; the caller has to clear() first.
  if (bp == nullptr || fail()) return *this;
  if (bp->pubseekpos(pos, std::ios::out) == std::streampos(-1)) setState(failbit);
  return *this;
}

opstream& opstream::seekp(std::streamoff off, std::ios::seekdir dir) {
  if (bp == nullptr || fail()) return *this;
  if (bp->pubseekoff(off, dir, std::ios::out) == std::streampos(-1)) setState(failbit);
  return *this;
}

opstream& opstream::flush() {
  if (bp != nullptr && bp->pubsync() == -1) setState(badbit | failbit);
  return *this;
}

void fpbase::open(const std::string& name, std::ios::openmode mode) {
  // A filebuf refuses to open while it already holds a file, so the old one is closed first.
  if (buf.is_open()) buf.close();
  if (buf.open(name, mode | std::ios::binary) == nullptr) {
    init(nullptr);
    return;
  }
  init(&buf);
}

void fpbase::close() {
  // A file that was never open counts as closed well. The result is taken before init() overwrites
  // the state.
  bool ok = !buf.is_open() || buf.close() != nullptr;
  // A closed stream reads and writes nothing; a failed close (data not written) is bad.
  init(nullptr);
  // init(nullptr) has set bad; clear() replaces that with fail alone, so a normal close leaves
  // fail() true and bad() false.
  if (ok) clear(failbit);
}

#include "store/stored_names.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "text/shown_text.h"
#include "text/utf8.h"

namespace mura::store {

namespace {

constexpr char hexDigits[] = "0123456789ABCDEF";  // of the hash suffix
constexpr std::size_t hashSuffix = 17;            // "~" and 16 hex digits

// Lower case counts here though hexValue refuses it: a host name with "%4a" is therefore escaped,
// and a stored "%4a" reaches the decoder, which rejects it.
bool isHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;  // escapes are written in upper case only
}

bool forbidden(unsigned char c) {
  return c < 0x20 || c == 0x7F || c == '\\' || c == '<';
}

// Byte tests on 8 bytes at a time (names are checked once per entry of every directory): each is
// nonzero exactly when some byte of x is below n (n at most 128), or equal to n.
constexpr std::uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
constexpr std::uint64_t anyBelow(std::uint64_t x, std::uint64_t n) {
  return (x - ones * n) & ~x & highs;
}
constexpr std::uint64_t anyEqual(std::uint64_t x, std::uint64_t n) {
  return anyBelow(x ^ (ones * n), 1);
}

std::uint64_t eightBytes(const char* bytes) {
  std::uint64_t x;
  std::memcpy(&x, bytes, sizeof x);
  return x;
}

// The bytes of s after its whole eights, in one word: its last eight (some looked at already), or for a
// shorter s its bytes filled up with a letter that no test looks for.
std::uint64_t lastBytes(std::string_view s) {
  if (s.size() >= 8) return eightBytes(s.data() + s.size() - 8);
  std::uint64_t x = ones * 'a';
  for (std::size_t i = 0; i < s.size(); ++i)
    x = (x & ~(std::uint64_t{0xFF} << (8 * i))) | std::uint64_t{static_cast<unsigned char>(s[i])} << (8 * i);
  return x;
}

bool anyForbidden(std::string_view s) {
  auto test = [](std::uint64_t x) { return anyBelow(x, 0x20) | anyEqual(x, 0x7F) | anyEqual(x, '\\') | anyEqual(x, '<'); };
  std::size_t i = 0;
  for (; i + 8 <= s.size(); i += 8)
    if (test(eightBytes(s.data() + i))) return true;
  return i < s.size() && test(lastBytes(s));
}

bool hasPercentHex(std::string_view s) {
  for (std::size_t i = 0; i + 2 < s.size(); ++i) {
    if (s[i] == '%' && isHex(s[i + 1]) && isHex(s[i + 2])) return true;
  }
  return false;
}

// A stored form of the full length that ends in "~" and 16 hex digits is a shortened one.
bool looksShortened(std::string_view s) {
  if (s.size() != maxStoredString) return false;
  std::size_t tilde = s.size() - hashSuffix;
  if (s[tilde] != '~') return false;
  for (std::size_t i = tilde + 1; i < s.size(); ++i)
    if (hexValue(s[i]) < 0) return false;
  return true;
}

std::string escaped(std::string_view host) {
  std::string out;
  out.reserve(host.size() + 8);
  for (unsigned char c : host) {
    if (forbidden(c) || c == '%') {
      text::appendHexEscape(out, c);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace

std::uint64_t nameDigest(std::string_view bytes) {
  std::uint64_t h = 0xcbf29ce484222325ULL;  // FNV-1a
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 0x100000001b3ULL;
  }
  return h;
}

bool storableAsIs(std::string_view hostName) {
  if (hostName.size() > maxStoredString) return false;
  if (anyForbidden(hostName)) return false;
  if (hostName.find('%') != std::string_view::npos && hasPercentHex(hostName)) return false;
  return !looksShortened(hostName);
}

std::string storedName(std::string_view hostName) {
  if (storableAsIs(hostName)) return std::string(hostName);
  bool needsEscape = hasPercentHex(hostName);
  for (unsigned char c : hostName) needsEscape = needsEscape || forbidden(c);
  std::string out = needsEscape ? escaped(hostName) : std::string(hostName);
  if (out.size() < maxStoredString || (out.size() == maxStoredString && !looksShortened(out))) return out;

  // Keep a visible prefix, cut neither inside an escape nor inside a UTF-8 sequence.
  std::size_t cut = maxStoredString - hashSuffix;
  if (needsEscape) {
    if (out[cut - 1] == '%')
      cut -= 1;
    else if (out[cut - 2] == '%')
      cut -= 2;
  }
  for (int back = 0; back < 3 && text::isContinuationByte(static_cast<unsigned char>(out[cut])); ++back)
    --cut;
  out.resize(cut);
  std::uint64_t h = nameDigest(hostName);
  out += '~';
  for (int shift = 60; shift >= 0; shift -= 4) out += hexDigits[(h >> shift) & 15];
  return out;
}

bool namesItself(std::string_view stored) {
  return !looksShortened(stored) && (stored.find('%') == std::string_view::npos || !hasPercentHex(stored));
}

// An escaped form has to be the one storedName gives: "%41" decodes to "A", but "A" is stored as
// itself, so the result is nullopt.
std::optional<std::string> hostNameOf(std::string_view stored) {
  if (looksShortened(stored)) return std::nullopt;
  if (stored.find('%') == std::string_view::npos || !hasPercentHex(stored)) return std::string(stored);
  std::string host;
  host.reserve(stored.size());
  for (std::size_t i = 0; i < stored.size(); ++i) {
    char c = stored[i];
    if (c != '%') {
      host += c;
      continue;
    }
    if (i + 2 >= stored.size()) return std::nullopt;
    int hi = hexValue(stored[i + 1]), lo = hexValue(stored[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    host += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  // Only the one stored form of a name decodes to it.
  if (storedName(host) != stored) return std::nullopt;
  return host;
}

bool isStoredName(std::string_view name) {
  return !name.empty() && name.size() <= maxStoredString && !anyForbidden(name);
}

bool isStoredPath(std::string_view path, std::string_view root) {
  if (!path.starts_with(root) || !path.ends_with('\\')) return false;
  for (std::string_view rest = path.substr(root.size()); !rest.empty();) {
    const std::size_t end = rest.find('\\');
    if (!isStoredPathName(rest.substr(0, end))) return false;
    rest.remove_prefix(end + 1);
  }
  return true;
}

bool isStoredPathName(std::string_view name) {
  return isStoredName(name) && name != "." && name != ".." && (namesItself(name) || hostNameOf(name));
}

bool containsProductWord(std::string_view name) {
  constexpr char word[] = "mura";
  if (name.size() < 4) return false;
  std::uint32_t lower;
  std::memcpy(&lower, word, 4);
  // The places of an "m" of either case, eight bytes at a time (a place marked that holds none is
  // passed over by the four-byte test), each tried for the whole word.
  for (std::size_t at = 0; at + 4 <= name.size(); at += 8) {
    const std::size_t left = name.size() - at;
    std::uint64_t x = ones * 'a';
    std::memcpy(&x, name.data() + at, left < 8 ? left : 8);
    for (std::uint64_t m = anyEqual(x | 0x2020202020202020ULL, 'm'); m != 0; m &= m - 1) {
      const auto byte = static_cast<std::size_t>(std::countr_zero(m)) / 8;
      const std::size_t i = at + (std::endian::native == std::endian::little ? byte : 7 - byte);
      if (i + 4 > name.size()) continue;
      std::uint32_t four;
      std::memcpy(&four, name.data() + i, 4);
      if ((four | 0x20202020u) == lower) return true;
    }
  }
  return false;
}

}  // namespace mura::store

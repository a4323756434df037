/*
 * Writes a tree seal as five lines of text and reads it back strictly, line by line. The reader
 * tells a file that does not exist (none) from one that cannot be read or breaks the form
 * (damaged). Both sides rely on the same keys, line order and digest width, so a change to one
 * needs the other changed too.
 */
#include "store/tree_seal.h"

#include <cinttypes>
#include <cstdio>
#include <sstream>

#include "store/files.h"

namespace mura::store {

namespace {

constexpr char signature[] = "MURA Seal";

std::string hex(std::uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016" PRIx64, value);
  return text;
}

// Exactly 16 lower-case hex digits, as written.
bool parseHex(const std::string& word, std::uint64_t& value) {
  if (word.size() != 16 || word.find_first_not_of("0123456789abcdef") != std::string::npos) return false;
  value = std::stoull(word, nullptr, 16);
  return true;
}

bool parseLength(const std::string& word, std::uint64_t& value) {
  // Nineteen digits stay below 2^64, so stoull cannot throw out_of_range here.
  if (word.empty() || word.size() > 19 || word.find_first_not_of("0123456789") != std::string::npos)
    return false;
  value = std::stoull(word);
  return true;
}

}  // namespace

StoredSeal readTreeSeal(const std::string& file) {
  StoredSeal out;
  if (!fileExists(file)) return out;
  // Every early return from here on reports damaged; only the last step sets read.
  out.state = StoredSeal::State::damaged;
  const auto text = readWholeFile(file);
  if (!text) return out;
  const std::string expected[] = {signature, "drive", "paths", "root", "end"};
  std::istringstream in(*text);
  std::string line;
  TreeSeal& s = out.seal;
  for (int i = 0; i < 5; ++i) {
    if (!std::getline(in, line) || in.eof()) return out;  // every line ends with its line feed
    std::istringstream fields(line);
    std::string key, digest, length, more;
    fields >> key >> digest >> length >> more;
    if (i == 0 || i == 4) {
      if (line != expected[i]) return out;
      continue;
    }
    // Extraction skips any run of blanks, so the line is rebuilt with single spaces and compared:
    // a doubled or trailing space fails.
    if (key != expected[i] || !more.empty() ||
        std::string(key + ' ' + digest + (length.empty() ? "" : ' ' + length)) != line)
      return out;
    // Fields parsed before a failure stay in out.seal, so its values count only when the state is
    // read.
    const bool ok = i == 1   ? parseHex(digest, s.driveFileDigest) && parseLength(length, s.driveFileLength)
                    : i == 2 ? parseHex(digest, s.pathListDigest) && parseLength(length, s.pathListLength)
                             : parseHex(digest, s.rootDigest) && length.empty();
    if (!ok) return out;
  }
  if (in.peek() != std::char_traits<char>::eof()) return out;
  out.state = StoredSeal::State::read;
  return out;
}

bool writeTreeSeal(const std::string& file, const TreeSeal& s) {
  const std::string text = std::string(signature) + "\ndrive " + hex(s.driveFileDigest) + ' ' +
                           std::to_string(s.driveFileLength) + "\npaths " + hex(s.pathListDigest) + ' ' +
                           std::to_string(s.pathListLength) + "\nroot " + hex(s.rootDigest) + "\nend\n";
  return writeWorkFile(file, text);  // always a work name: made afresh, never through a link
}

}  // namespace mura::store

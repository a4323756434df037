/*
 * Loads the user's exclude texts and keeps a checked copy of the pair in use. writeKeptExcludes
 * puts the signature, the digest and two length-prefixed texts into one file, and readKeptExcludes
 * takes the same layout apart in the same order. excludesDigest serves both sides, so a change to
 * it, or to the layout, makes copies written before read as damaged.
 */
#include "store/exclude_files.h"

#include <xxhash.h>

#include <cstdio>

#include "store/files.h"

namespace mura::store {

namespace {

constexpr std::string_view signature = "MURA Excludes\n";

// A length line and that many bytes at `at`; false when cut short.
bool takeText(const std::string& in, std::size_t& at, std::string& out) {
  const std::size_t end = in.find('\n', at);
  // At most 19 digits: the largest such number, 10^19 - 1, still fits in 64 bits, so the sum below
  // cannot overflow. An empty length line is refused as well.
  if (end == std::string::npos || end == at || end - at > 19) return false;
  std::uint64_t length = 0;
  for (std::size_t i = at; i < end; ++i) {
    if (in[i] < '0' || in[i] > '9') return false;
    length = length * 10 + static_cast<std::uint64_t>(in[i] - '0');
  }
  at = end + 1;
  // at is no more than in.size() here, so the subtraction cannot wrap, as at + length could for a
  // huge length.
  if (length > in.size() - at) return false;
  out = in.substr(at, length);
  at += length;
  return true;
}

}  // namespace

std::string driveExcludeFile(char letter) {
  return std::string("MURA") + letter + ".EXC";
}

ExcludeText readExcludeFile(const std::string& path) {
  ExcludeText out;
  out.path = path;
  if (!fileExists(path)) return out;
  out.present = true;
  out.modified = modificationTime(path).value_or(0);
  if (auto text = readWholeFile(path)) {
    out.text = std::move(*text);
  } else {
    out.problem = readProblem(path);
    // readProblem only tries to open the file, so one that opens but fails while being read gets
    // its reason here. An empty problem would pass for a successful read.
    if (out.problem.empty()) out.problem = "cannot be read";
  }
  return out;
}

std::uint64_t excludesDigest(std::string_view hostText, std::string_view driveText) {
  XXH3_state_t* state = XXH3_createState();
  XXH3_64bits_reset(state);
  // The lengths first, so that a line moved from one file to the other changes the digest.
  const std::uint64_t lengths[2] = {hostText.size(), driveText.size()};
  XXH3_64bits_update(state, lengths, sizeof lengths);
  XXH3_64bits_update(state, hostText.data(), hostText.size());
  XXH3_64bits_update(state, driveText.data(), driveText.size());
  const std::uint64_t digest = XXH3_64bits_digest(state);
  XXH3_freeState(state);
  return digest;
}

KeptExcludes readKeptExcludes(const std::string& file) {
  KeptExcludes out;
  auto text = readWholeFile(file);
  // The 17 bytes are the 16 digits and their line feed, which the loop and the check after it
  // index without a further test.
  if (!text || !text->starts_with(signature) || text->size() < signature.size() + 17) return out;
  std::size_t at = signature.size();
  std::uint64_t digest = 0;
  for (std::size_t i = at; i < at + 16; ++i) {
    const char c = (*text)[i];
    const int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (v < 0) return out;
    digest = digest << 4 | static_cast<std::uint64_t>(v);
  }
  at += 16;
  if ((*text)[at++] != '\n') return out;
  // Bytes left over after the second text also count as damage. On this and the next return the
  // texts may already be filled, so only read tells whether they hold.
  if (!takeText(*text, at, out.hostText) || !takeText(*text, at, out.driveText) || at != text->size())
    return out;
  if (excludesDigest(out.hostText, out.driveText) != digest) return out;
  out.digest = digest;
  out.read = true;
  return out;
}

bool writeKeptExcludes(const std::string& file, std::string_view hostText, std::string_view driveText) {
  char digest[17];
  std::snprintf(digest, sizeof digest, "%016llx",
                static_cast<unsigned long long>(excludesDigest(hostText, driveText)));
  std::string text(signature);
  text += digest;
  text += '\n';
  text += std::to_string(hostText.size()) + '\n';
  text += hostText;
  text += std::to_string(driveText.size()) + '\n';
  text += driveText;
  // A work file of the commit, the owner's alone, made afresh like the others.
  return writeWorkFile(file, text);
}

}  // namespace mura::store

/*
 * Reads and writes the record of the host tree a drive's data was made from. Reading checks the
 * signature, takes the field lines one by one and keeps the rest as the root; writing puts out the
 * same parts in the same order. rootIdentity joins only the signature and the root.
 */
#include "store/drive_root_file.h"

#include <sstream>
#include <string_view>

#include "store/files.h"

namespace mura::store {

namespace {

constexpr std::string_view signature = "MURA Root\n";
constexpr std::string_view mountSignature = "MURA Mount\n";

bool isFieldName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name)
    if (c < 'a' || c > 'z') return false;
  return true;
}

// One "name value" line at text[at]; false when it is not one.
bool readField(const std::string& text, std::size_t& at, StoredRoot& out) {
  const auto end = text.find('\n', at);
  if (end == std::string::npos) return false;
  const std::string_view line = std::string_view(text).substr(at, end - at);
  const auto blank = line.find(' ');
  // A line needs a name, a blank and at least one byte of value. "zone " without a value is
  // refused, and readStoredRoot then reports the whole file as damaged.
  if (blank == std::string_view::npos || !isFieldName(line.substr(0, blank)) || blank + 1 == line.size())
    return false;
  const std::string_view name = line.substr(0, blank);
  const std::string value(line.substr(blank + 1));
  if (name == "zone") out.zone = value;
  if (name == "uuid") out.fileSystem.uuid = value;
  if (name == "fsid") out.fileSystem.fsid = value;
  at = end + 1;
  return true;
}

// An empty value is left out because readField would refuse its line.
void writeField(std::ostream& out, std::string_view name, const std::string& value) {
  if (!value.empty() && value.find('\n') == std::string::npos && value.find('\0') == std::string::npos)
    out << name << ' ' << value << '\n';
}

}  // namespace

StoredRoot readStoredRoot(const std::string& file) {
  StoredRoot out;
  if (!fileExists(file)) return out;
  // A folder or an unreadable file in its place is a damaged root file.
  const std::string text = readWholeFile(file).value_or("");
  out.fileSystemTop = text.starts_with(mountSignature);
  std::size_t at = out.fileSystemTop ? mountSignature.size() : signature.size();
  // The first "/" at the start of a line ends the fields, as isFieldName lets no name begin with
  // it.
  bool sound = out.fileSystemTop || text.starts_with(signature);
  while (sound && at < text.size() && text[at] != '/') sound = readField(text, at, out);
  // Text that ends before a root is damaged too. The fields read so far are dropped, so a caller
  // never sees half a record.
  if (!sound || at >= text.size() || text.find('\0', at) != std::string::npos) {
    out = {};
    out.state = StoredRoot::State::damaged;
    return out;
  }
  out.state = StoredRoot::State::read;
  out.root = text.substr(at);
  return out;
}

std::string rootIdentity(const StoredRoot& root) {
  return std::string(root.fileSystemTop ? mountSignature : signature) + root.root;
}

bool writeStoredRoot(const std::string& file, const StoredRoot& root) {
  std::ostringstream out;
  out << (root.fileSystemTop ? mountSignature : signature);
  writeField(out, "zone", root.zone);
  if (root.fileSystemTop) {
    writeField(out, "uuid", root.fileSystem.uuid);
    writeField(out, "fsid", root.fileSystem.fsid);
  }
  out << root.root;
  return writeWorkFile(file, out.str());
}

}  // namespace mura::store

#include "store/drive_root_file.h"

#include <fstream>

#include "store/files.h"

namespace mura::store {

namespace {

constexpr char signature[] = "MURA Root\n";
constexpr char mountSignature[] = "MURA Mount\n";

}  // namespace

StoredRoot readStoredRoot(const std::string& file) {
  StoredRoot out;
  if (!fileExists(file)) return out;
  // A folder or an unreadable file in its place is a damaged root file.
  const std::string text = readWholeFile(file).value_or("");
  out.fileSystemTop = text.rfind(mountSignature, 0) == 0;
  const std::string head = out.fileSystemTop ? mountSignature : signature;
  if (text.size() <= head.size() || text.compare(0, head.size(), head) != 0 ||
      text[head.size()] != '/' || text.find('\0') != std::string::npos) {
    out.state = StoredRoot::State::damaged;
    return out;
  }
  out.state = StoredRoot::State::read;
  out.root = text.substr(head.size());
  return out;
}

std::string rootIdentity(const StoredRoot& root) {
  return (root.fileSystemTop ? mountSignature : signature) + root.root;
}

bool writeStoredRoot(const std::string& file, const std::string& root, bool fileSystemTop) {
  return writeWorkFile(file, std::string(fileSystemTop ? mountSignature : signature) + root);
}

}  // namespace mura::store

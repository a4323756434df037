/*
 * Creates a uniquely named folder under the system's temporary directory and offers helpers that
 * work on paths inside it. The helpers mostly swallow file system errors, so a failed setup shows
 * up in a test's own expectations; only failing to make the folder itself aborts.
 * CurrentDirectoryScope is separate and changes state of the whole process until it is destroyed.
 */
#include "temp_dir.h"

#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace mura::testing {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "mura-test-XXXXXX").string();
  // mkdtemp overwrites the six X's in place, so the pattern has to be a writable string and
  // afterwards holds the real path.
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    std::abort();
  }
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error code overloads keep the destructor from throwing.
  std::error_code ec;
  // Read-only folders of a fixture would stop the removal.
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    // is_directory follows links, and so would the permission change: without the link test, a
    // link to a folder outside would have its target altered.
    if (it->is_directory(ec) && !it->is_symlink(ec))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::remove_all(path_, ec);
}

std::string TempDir::operator/(std::string_view relative) const {
  return path_ + "/" + std::string(relative);
}

std::string TempDir::writeFile(std::string_view relative, std::string_view content) const {
  std::string full = *this / relative;
  std::error_code ec;
  fs::create_directories(fs::path(full).parent_path(), ec);
  std::ofstream out(full, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  return full;
}

std::string TempDir::makeDir(std::string_view relative) const {
  std::string full = *this / relative;
  std::error_code ec;
  fs::create_directories(full, ec);
  return full;
}

std::vector<std::string> TempDir::names() const {
  std::vector<std::string> result;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(path_, ec))
    result.push_back(entry.path().filename().string());
  // Directory iteration has no fixed order; sorting lets tests compare whole lists.
  std::sort(result.begin(), result.end());
  return result;
}

namespace {

// A dash and six letters or digits just before the end or before the last ".", after a stem.
bool hasWorkFileForm(const std::string& name) {
  const auto uniqueBefore = [&name](std::size_t end) {
    // In "logsum-q3ZxT0.tmp" the dot is at 13, so the dash is expected at 6 and the six characters
    // at 7 to 12. At least 8 characters are required so that a stem of one or more remains before
    // the dash.
    if (end < 8 || name[end - 7] != '-') return false;
    for (std::size_t i = end - 6; i < end; ++i)
      if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
  };
  const std::size_t dot = name.rfind('.');
  return uniqueBefore(name.size()) || (dot != std::string::npos && uniqueBefore(dot));
}

}  // namespace

std::vector<std::string> TempDir::workFiles() const {
  std::vector<std::string> result;
  for (const std::string& name : names())
    if (hasWorkFileForm(name)) result.push_back(name);
  return result;
}

std::string TempDir::readFile(std::string_view relative) const {
  std::ifstream in(*this / relative, std::ios::binary);
  if (!in) return {};
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool TempDir::exists(std::string_view relative) const {
  std::error_code ec;
  // Looks at the entry itself, so a link whose target is gone still counts as existing.
  return fs::exists(fs::symlink_status(*this / relative, ec));
}

CurrentDirectoryScope::CurrentDirectoryScope(const std::string& path) {
  std::error_code ec;
  previous_ = fs::current_path(ec).string();
  fs::current_path(path, ec);
}

CurrentDirectoryScope::~CurrentDirectoryScope() {
  std::error_code ec;
  fs::current_path(previous_, ec);
}

}  // namespace mura::testing

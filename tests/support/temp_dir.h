#pragma once
// A fresh folder for one test, removed with everything in it at the end. Paths given to the helpers
// are relative to the folder.
#include <string>
#include <string_view>
#include <vector>

namespace mura::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // The folder's path joined with a relative one.
  std::string operator/(std::string_view relative) const;

  // Writes the bytes into the file (parent folders created); returns its full path.
  std::string writeFile(std::string_view relative, std::string_view content) const;
  std::string makeDir(std::string_view relative) const;
  // The whole file, or "" when it cannot be read.
  std::string readFile(std::string_view relative) const;
  bool exists(std::string_view relative) const;
  // The names in the folder itself, sorted.
  std::vector<std::string> names() const;
  // The names that have the form of a work file of store/temporary_file.h ("logsum-q3ZxT0.tmp").
  std::vector<std::string> workFiles() const;

 private:
  std::string path_;
};

// Makes the folder the current directory for the scope, and goes back afterwards.
class CurrentDirectoryScope {
 public:
  explicit CurrentDirectoryScope(const std::string& path);
  ~CurrentDirectoryScope();
  CurrentDirectoryScope(const CurrentDirectoryScope&) = delete;
  CurrentDirectoryScope& operator=(const CurrentDirectoryScope&) = delete;

 private:
  std::string previous_;
};

}  // namespace mura::testing

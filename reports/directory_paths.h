#pragma once
// Stored directory paths as the path list holds them: drive, colon, path and a trailing backslash
// ("C:\", "C:\DOS\UTIL\").
#include <string>
#include <string_view>

namespace mura {

// "C:\DOS\UTIL\" -> "C:\DOS\"; the root has no parent (empty).
inline std::string parentDirectory(const std::string& path) {
  if (path.size() < 2) return {};
  const std::size_t cut = path.rfind('\\', path.size() - 2);
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// "C:\DOS\" -> "\DOS\", the form of the change lines.
inline std::string_view withoutDrive(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' ? path.substr(2) : path;
}

}  // namespace mura

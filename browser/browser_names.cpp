/*
 * Derives a sibling file's path by swapping the extension while keeping the old one's letter case.
 */
#include "browser/browser_names.h"

#include <algorithm>
#include <cctype>

namespace mura {

std::string withExtension(const std::string& path, std::string_view upperExtension) {
  const std::size_t slash = path.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = path.rfind('.');
  // A dot before the name belongs to a directory: in a.b/log the dot is at 1 and the name starts
  // at 4, so REC is appended, giving a.b/log.REC.
  const bool hasExtension = dot != std::string::npos && dot >= nameStart;
  const std::string_view oldExtension =
      hasExtension ? std::string_view(path).substr(dot + 1) : std::string_view{};
  const bool lower = std::any_of(oldExtension.begin(), oldExtension.end(),
                                 [](char c) { return std::islower(static_cast<unsigned char>(c)) != 0; });
  std::string extension(upperExtension);
  if (lower)
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
  return (hasExtension ? path.substr(0, dot) : path) + "." + extension;
}

}  // namespace mura

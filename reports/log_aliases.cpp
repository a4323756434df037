/*
 * Translates between stored paths, where a long directory is replaced by a short alias, and the
 * paths shown to the user. The alias table is found through the drive letter in the log's name.
 * Its keys carry a drive while most paths here do not, so the functions add or strip the two drive
 * characters around each lookup. expandedPath and collapsedPath are the two directions.
 */
#include "reports/log_aliases.h"

#include <algorithm>

#include "reports/directory_paths.h"
#include "store/stored_names.h"

namespace mura {

namespace {

// "a/b" gives "\a\b\" in stored names.
std::string storedFormBelowRoot(std::string_view host) {
  std::string path = "\\";
  for (std::size_t at = 0; at <= host.size();) {
    std::size_t end = host.find('/', at);
    if (end == std::string_view::npos) end = host.size();
    path += store::storedName(host.substr(at, end - at));
    path += '\\';
    at = end + 1;
  }
  return path;
}

}  // namespace

char driveOfLogName(const std::string& logName) {
  const auto slash = logName.rfind('/');
  const std::string_view name = std::string_view(logName).substr(slash == std::string::npos ? 0 : slash + 1);
  // MURAX.LOG: a log kept under another name (backup.LOG) names no drive.
  if (name.size() < 5) return 0;
  // Clearing bit 0x20 folds lower case to upper, so "murac.log" gives C as well. The size test
  // above keeps the five character reads in range.
  for (std::size_t i = 0; i < 4; ++i)
    if ((name[i] & ~0x20) != "MURA"[i]) return 0;
  char c = name[4];
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return c >= 'C' && c <= 'Z' ? c : 0;
}

store::PathAliases aliasesOfLog(const std::string& logName) {
  const char drive = driveOfLogName(logName);
  return drive ? store::aliasesBeside(logName, drive) : store::PathAliases{};
}

std::string expandedPath(const store::PathAliases& aliases, std::string_view path) {
  if (aliases.empty() || !path.starts_with("\\~")) return std::string(path);
  // The drive is borrowed from the table's first key, only to give the path the form of the keys.
  const std::string withDrive = aliases.entries().begin()->first.substr(0, 2) + std::string(path);
  const auto alias = aliases.aliasOf(withDrive);
  if (!alias) return std::string(path);
  std::string shown = storedFormBelowRoot(aliases.find(*alias)->host);
  if (withDrive.size() < alias->size()) shown.pop_back();  // the alias itself, without its backslash
  // The min keeps substr in range when the path is the alias without its final backslash, one
  // character shorter than the key.
  return shown + withDrive.substr(std::min(withDrive.size(), alias->size()));
}

std::string expandedItem(const store::PathAliases& aliases, std::string item) {
  constexpr std::size_t attributeField = 5;
  // The size test comes first because compare throws when its start lies beyond the item's end.
  if (item.size() <= attributeField + 1 || item.compare(attributeField, 2, "\\~") != 0) return item;
  return item.substr(0, attributeField) + expandedPath(aliases, std::string_view(item).substr(attributeField));
}

std::string shownDirectory(const store::PathAliases& aliases, const std::string& directory) {
  if (aliases.empty() || directory.size() < 2 || directory[1] != ':') return directory;
  return directory.substr(0, 2) + expandedPath(aliases, std::string_view(directory).substr(2));
}

std::string parentDirectoryOf(const store::PathAliases& aliases, const std::string& directory) {
  // Below an alias the climb is by text; at the alias itself the text would lead to the wrong
  // parent, so the table's entry is used.
  if (const store::PathAlias* alias = aliases.find(directory)) return alias->parent;
  return parentDirectory(directory);
}

std::string collapsedPath(const store::PathAliases& aliases, std::string_view path) {
  // The deepest alias whose directory holds the path: below it no directory has another.
  std::string best;
  std::size_t bestLength = 0;
  for (const auto& [alias, entry] : aliases.entries()) {
    const std::string shown = storedFormBelowRoot(entry.host);
    // The shown form ends in a backslash, so "\a\b\" holds "\a\b\f" but not "\a\bc\f". The longest
    // match wins, whatever the table's order.
    if (shown.size() > bestLength && path.starts_with(shown)) {
      best = alias.substr(2);
      bestLength = shown.size();
    }
  }
  if (best.empty()) return std::string(path);
  return best + std::string(path.substr(bestLength));
}

}  // namespace mura

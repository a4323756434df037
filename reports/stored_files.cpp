/*
 * Looks a file up in two steps: a scan of the path list gives the position of its folder's entry
 * in the drive file, then the files of that entry are compared by name. A missing file, a short
 * entry or an unknown folder all end as "not stored".
 */
#include "reports/stored_files.h"

#include <fstream>

#include "reports/drive_file_entries.h"
#include "reports/path_summary_entry.h"
#include "store/path_list_format.h"

namespace mura {

namespace {

// The drive file position of the folder's entry, from the path list.
std::optional<std::uint64_t> folderEntry(const std::string& pathListName, const std::string& folder) {
  // If the open fails, the stream is already in a failed state and the loop does not run.
  std::ifstream in(pathListName, std::ios::binary);
  in.seekg(pathlist::firstEntryOffset);
  while (in) {
    auto entry = readPathListEntry(in);
    if (!entry) break;
    if (entry->path == folder) return entry->fileOffset;
  }
  return std::nullopt;
}

}  // namespace

bool storedFileExists(const std::string& pathListName, const std::string& driveFileName, char drive,
                      std::string_view path) {
  const auto slash = path.rfind('\\');
  // A path without a backslash, or ending in one, names no file.
  if (slash == std::string_view::npos || slash + 1 == path.size()) return false;
  // For drive C and "\src\new.c" the folder is "C:\src\" and the name "new.c"; the backslash stays
  // with the folder because the path list stores it so. Both comparisons are exact, including
  // case.
  const std::string folder = std::string(1, drive) + ":" + std::string(path.substr(0, slash + 1));
  const std::string_view name = path.substr(slash + 1);
  const auto offset = folderEntry(pathListName, folder);
  // Position 0 is treated like a folder that was not found.
  if (!offset || *offset == 0) return false;
  std::ifstream in(driveFileName, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(*offset));
  const auto count = readEntryHead(in, folder);
  if (!count) return false;
  for (std::uint64_t i = 0; i < *count; ++i) {
    const auto file = readStoredFile(in);
    if (!file) return false;
    if (file->name == name) return true;
  }
  return false;
}

}  // namespace mura

#pragma once
// Whether a file is among the drive's stored files: the drive file of its last analysis, found
// through the path list entry of the file's folder.
#include <string>
#include <string_view>

namespace mura {

// path is a stored path without drive ("\src\new.c"). False when either file cannot be read.
bool storedFileExists(const std::string& pathListName, const std::string& driveFileName, char drive,
                      std::string_view path);

}  // namespace mura

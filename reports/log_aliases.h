#pragma once
// Paths below the aliases of long directory paths (store/path_aliases.h) as the reports show them: the
// alias is replaced by the directory's path below the drive's root, in stored names ("\~3F..\f" reads
// "\node_modules\...\f"), so that a change item shows where the file is.
#include <string>
#include <string_view>

#include "store/path_aliases.h"

namespace mura {

// The drive letter of a log's name (the fifth character of MURAC.LOG), upper case; 0 when none.
char driveOfLogName(const std::string& logName);
// The alias table beside a log; empty when there is none or the log's name names no drive.
store::PathAliases aliasesOfLog(const std::string& logName);

// A path without drive ("\~3F..\sub\f") with its alias replaced; other paths as they are.
std::string expandedPath(const store::PathAliases& aliases, std::string_view path);
// A formatted change item (the attribute field's five characters, then the path) with its path
// expanded; other items as they are.
std::string expandedItem(const store::PathAliases& aliases, std::string item);
// A directory of the path list ("C:\~3F..\sub\") as the text reports show it.
std::string shownDirectory(const store::PathAliases& aliases, const std::string& directory);
// The parent of a directory of the path list: an alias's real parent, else the path without its last name.
std::string parentDirectoryOf(const store::PathAliases& aliases, const std::string& directory);
// The stored path of a path shown expanded; other paths as they are.
std::string collapsedPath(const store::PathAliases& aliases, std::string_view path);

}  // namespace mura

#pragma once
// The exclude rules of one drive as an analysis uses them: the host file MURA.EXC and the drive's own
// MURAX.EXC in the data folder, and those its last analysis used (store/exclude_files.h).
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/exclude_rules.h"
#include "store/drive_commit.h"

namespace mura {

struct DriveExcludes {
  ExcludeRules rules;   // in force
  ExcludeRules former;  // those of the drive's last analysis, to tell a path taken back in from a new one
  std::string hostText, driveText;
  // Why the drive cannot be analyzed with them (a file that cannot be read, a pattern that leaves out
  // the root), naming the file and line; empty when it can.
  std::string problem;
  // For `mura-cli drives`: the names of the files present, when the newer of them last changed
  // (calendar seconds), and whether the drive's last analysis used exactly these texts.
  std::vector<std::string> present;
  std::int64_t modified = 0;
  bool sameAsKept = false;
};

// The rule files of the drive whose files are `files`, for its tree at hostRoot.
DriveExcludes loadDriveExcludes(const store::DriveFiles& files, char letter, const std::string& hostRoot);

// The rule files' paths beside the drive's files: the host file, then the drive's.
std::string hostExcludePath(const store::DriveFiles& files);
std::string driveExcludePath(const store::DriveFiles& files, char letter);

}  // namespace mura

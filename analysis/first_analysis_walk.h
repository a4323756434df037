#pragma once
// The walk of a drive that has no stored state: every directory after its subdirectories, the
// subdirectories in search order, the root last.
#include <string>

#include "analysis/drive_analysis.h"

namespace mura {

// path: DOS path with trailing backslash; host: the same directory on the host.
void walkFirstAnalysis(DriveAnalysis& analysis, const std::string& path, const std::string& host);

}  // namespace mura

#pragma once
// Writes one directory with its files into the new drive file and the new path list.
#include <cstdint>
#include <string>

#include "analysis/drive_analysis.h"
#include "analysis/encoded_files.h"
#include "analysis/file_collection.h"

namespace mura {

// path: the DOS path with drive and trailing backslash, as stored. Counts the directory and its files in
// the analysis and advances the progress window. storedFiles and storedBytes: what the stored directory
// held, which its growth is counted from at once (an unchanged directory then leaves no trace there).
void writeDirectoryEntry(DriveAnalysis& analysis, FilesView files, const std::string& path,
                         std::int64_t storedFiles = 0, std::int64_t storedBytes = 0);
void writeDirectoryEntry(DriveAnalysis& analysis, const FileCollection& files, const std::string& path);

}  // namespace mura

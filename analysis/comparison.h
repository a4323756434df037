#pragma once
// The comparison of a drive with its stored drive file and path list, in two passes.
//
// compareStoredTree goes through the stored directories in stored order: a directory that is gone gets
// an absent line for each stored file; one that exists is written to the new files with all its current
// files, then every stored file gets a line when its time stamp or its size changed (with the size
// difference when the size changed) or an absent line when it is gone, in stored order, and every file not stored
// before a new line, in name order. addNewDirectories then records every directory the stored path
// list does not know, in ascending path order, each with a new line per file in search order.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/drive_analysis.h"
#include "analysis/directory_listing.h"
#include "analysis/file_collection.h"

namespace mura {

// The first pass. False when the stored drive file is not one (another class name): then nothing was
// compared or written, and the run treats the drive as never analyzed.
bool compareStoredTree(DriveAnalysis& analysis);

// The exclude rules in force and those of the stored analysis, for one host directory: a stored file
// the rules leave out now leaves without an absent line, a file they left out then comes in without a
// new line.
struct RuleChange {
  const ExcludeRules* now = nullptr;
  const ExcludeRules* before = nullptr;
  std::string hostDirectory;
};

// Reads one stored directory's count word and records and compares them with the current files.
DirectoryChanges compareRecords(const FileCollection& files, std::string_view stored, const std::string& path,
                                const RuleChange* rules = nullptr);
DirectoryChanges compareRecords(const SortedFiles& files, std::string_view stored, const std::string& path,
                                const RuleChange* rules = nullptr);

// The change line of a file whose record differs (with its line feed), or nothing when its time stamp
// and size are unchanged: a new size is a "</b>" line whatever the time stamp says.
std::optional<std::string> describeChange(const FileView& current, const FileView& stored,
                                          const std::string& path);

// The second pass; it sets the analysis' directory count to the number of directories on the drive.
void addNewDirectories(DriveAnalysis& analysis);

}  // namespace mura

#include "analysis/first_analysis_walk.h"

#include "analysis/directory_entry_writer.h"
#include "analysis/directory_listing.h"
#include "store/memory.h"

namespace mura {

namespace {

void walk(DriveAnalysis& analysis, const std::string& path, const ReadAheadPool::Handle& directory) {
  if (analysis.errorFlag) return;
  std::vector<ReadAheadPool::Handle> subdirectories;
  Listing listing = analysis.readAhead->take(directory, &subdirectories);
  // A directory that cannot be read is written empty, and counted as skipped.
  if (!listing.ok || listing.info.incomplete) ++analysis.pathsSkipped;
  std::vector<store::DirEntry> entries = std::move(listing.entries);
  std::size_t next = 0;
  FileCollection files;
  for (const auto& entry : entries) {
    if (isSubdirectory(entry)) {
      const auto& handle = subdirectories[next++];
      std::string child = childPath(path, entry.name);
      if (pathFits(child))
        walk(analysis, child, handle);
      else
        ++analysis.pathsSkipped;
    } else if (isRecordedFile(entry)) {
      files.add(fileRecordOf(entry));
    }
    if (store::memoryLow()) {
      lowMemoryWarning();
      analysis.errorFlag = true;
      break;
    }
  }
  files.seal();
  ++analysis.directoryCount;
  writeDirectoryEntry(analysis, files, path);
}

}  // namespace

void walkFirstAnalysis(DriveAnalysis& analysis, const std::string& path, const std::string& host) {
  if (!analysis.readAhead) analysis.readAhead = std::make_unique<ReadAheadPool>(0);
  walk(analysis, path, analysis.readAhead->walk(host));
}

}  // namespace mura

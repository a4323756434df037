#include "analysis/first_analysis_walk.h"

#include "analysis/directory_entry_writer.h"
#include "analysis/directory_listing.h"
#include "store/memory.h"

namespace mura {

void walkFirstAnalysis(DriveAnalysis& analysis, const std::string& path, const std::string& host) {
  if (analysis.errorFlag) return;
  // One listing per level of the tree is alive at a time.
  std::vector<store::DirEntry> entries;
  store::readHostDirectory(host, entries);
  FileCollection files;
  for (const auto& entry : entries) {
    if (isSubdirectory(entry)) {
      std::string child = childPath(path, entry.name);
      if (pathFits(child))
        walkFirstAnalysis(analysis, child, hostChild(host, entry.hostName));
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

}  // namespace mura

#include "analysis/first_analysis_walk.h"

#include "analysis/directory_entry_writer.h"
#include "analysis/directory_listing.h"
#include "analysis/subdirectory_path.h"
#include "store/memory.h"

namespace mura {

namespace {

// host is the directory's host path, grown and cut back in place as the walk goes down and up.
void walk(DriveAnalysis& analysis, const std::string& path, std::string& host,
          const ReadAheadPool::Handle& directory) {
  if (analysis.errorFlag) return;
  std::vector<ReadAheadPool::Handle> subdirectories;
  Listing listing = analysis.readAhead->take(directory, &subdirectories);
  // A directory that cannot be read is written empty, and counted as skipped.
  if (!listing.ok || listing.info.incomplete) ++analysis.pathsSkipped;
  analysis.countLeftOut(listing.leftOut);
  const std::vector<store::DirEntry>& entries = listing.entries;
  std::size_t next = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto& entry = entries[i];
    if (isSubdirectory(entry)) {
      const auto& handle = subdirectories[next++];
      const std::size_t length = host.size();
      if (host.back() != '/') host += '/';
      host += entry.hostName;
      walk(analysis, subdirectoryPath(analysis, path, entry.name(), host), host, handle);
      host.resize(length);
    }
    if (store::memoryLow()) {
      // Only the files up to here are taken, as when they were collected one by one.
      lowMemoryWarning();
      analysis.errorFlag = true;
      writeDirectoryEntry(analysis, encodeFiles(SortedFiles(std::span(entries).first(i + 1))), path);
      return;
    }
  }
  writeDirectoryEntry(analysis, listing.encoded, path);
  analysis.readAhead->discard(std::move(listing));
}

}  // namespace

void walkFirstAnalysis(DriveAnalysis& analysis, const std::string& path, const std::string& host) {
  if (!analysis.readAhead) analysis.readAhead = std::make_unique<ReadAheadPool>(0, &analysis.excludes.rules);
  std::string walked = host;
  walk(analysis, path, walked, analysis.readAhead->walk(host));
}

}  // namespace mura

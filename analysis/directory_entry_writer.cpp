#include "analysis/directory_entry_writer.h"

#include "store/drive_commit.h"
#include "store/stored_fields.h"

namespace mura {

void writeDirectoryEntry(DriveAnalysis& analysis, const FileCollection& files, const std::string& path) {
  const std::uint64_t n = files.count();
  ++analysis.entriesWritten;
  std::uint64_t sum = 0, position = 0;
  if (analysis.newDriveFile.good()) {
    std::ostream& out = analysis.newDriveFile.stream();
    position = analysis.newDriveFile.position();
    store::putString(out, path);
    if (analysis.progress) analysis.progress->advance();
    store::putWideWord(out, n);
    for (const FileRecord& r : files) {
      store::putByte(out, r.attribute);
      store::putLong(out, r.timestamp);
      store::putWideLong(out, r.size);
      store::putString(out, r.name);
      sum += r.size;
    }
  }
  if (analysis.newPathList.good()) {
    std::ostream& out = analysis.newPathList.stream();
    analysis.fileCount += static_cast<std::int64_t>(n);
    store::putString(out, path);
    store::putWideWord(out, n);
    store::putLong(out, static_cast<std::uint32_t>(sum));  // the format's sum wraps
    store::putWideLong(out, position);
  }
  analysis.growth.add(path, static_cast<std::int64_t>(n), static_cast<std::int64_t>(sum));
  store::crashPoint("directory");
}

}  // namespace mura

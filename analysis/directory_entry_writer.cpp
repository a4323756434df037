#include "analysis/directory_entry_writer.h"

#include "store/drive_commit.h"
#include "store/stored_fields.h"

namespace mura {

void writeDirectoryEntry(DriveAnalysis& analysis, const EncodedFiles& files, const std::string& path,
                         std::int64_t storedFiles, std::int64_t storedBytes) {
  ++analysis.directoryCount;
  // An alias written goes into the new alias table.
  if (store::isAliasPath(path, analysis.root)) analysis.aliases.keep(path);
  std::uint64_t sum = 0, position = 0;
  if (analysis.newDriveFile.good()) {
    std::ostream& out = analysis.newDriveFile.stream();
    position = analysis.newDriveFile.position();
    store::putString(out, path);
    if (analysis.progress) analysis.progress->advance();
    store::putWideWord(out, files.count);
    out.write(files.bytes.data(), static_cast<std::streamsize>(files.bytes.size()));
    sum = files.sizeSum;
  }
  if (analysis.newPathList.good()) {
    std::ostream& out = analysis.newPathList.stream();
    analysis.fileCount += static_cast<std::int64_t>(files.count);
    store::putString(out, path);
    store::putWideWord(out, files.count);
    store::putLong(out, static_cast<std::uint32_t>(sum));  // the format's sum wraps
    store::putWideLong(out, position);
  }
  analysis.growth.add(path, static_cast<std::int64_t>(files.count) - storedFiles,
                      static_cast<std::int64_t>(sum) - storedBytes);
  store::crashPoint("directory");
}

void writeDirectoryEntry(DriveAnalysis& analysis, const FileCollection& files, const std::string& path) {
  writeDirectoryEntry(analysis, encodeFiles(files), path);
}

}  // namespace mura

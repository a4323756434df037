/*
 * Appends one directory to both new files: path, count and the already encoded records go to the
 * drive file, then path, count, size sum and the entry's position to the path list. The difference
 * from the stored entry goes to the growth. A stream that has failed is skipped without a message;
 * closeDriveFiles tests both files again and ends the run.
 */
#include "analysis/directory_entry_writer.h"

#include "store/drive_commit.h"
#include "store/stored_fields.h"

namespace mura {

void writeDirectoryEntry(DriveAnalysis& analysis, FilesView files, const std::string& path,
                         std::int64_t storedFiles, std::int64_t storedBytes) {
  ++analysis.directoryCount;
  // An alias written goes into the new alias table.
  if (store::isAliasPath(path, analysis.root)) analysis.aliases.keep(path);
  std::uint64_t sum = 0, position = 0;
  if (analysis.newDriveFile.good()) {
    std::ostream& out = analysis.newDriveFile.stream();
    // Taken before the head is written, so the path list points at the entry's first byte.
    position = analysis.newDriveFile.position();
    store::FieldBuffer head;
    head.putString(path);
    head.putWideWord(files.count);
    head.writeTo(out);
    if (analysis.progress) analysis.progress->advance();
    out.write(files.bytes.data(), static_cast<std::streamsize>(files.bytes.size()));
    sum = files.sizeSum;
  }
  if (analysis.newPathList.good()) {
    analysis.fileCount += static_cast<std::int64_t>(files.count);
    store::FieldBuffer entry;
    entry.putString(path);
    entry.putWideWord(files.count);
    entry.putLong(static_cast<std::uint32_t>(sum));  // the format's sum wraps
    entry.putWideLong(position);
    entry.writeTo(analysis.newPathList.stream());
  }
  // Five files now against three stored add 2; with the default zeros the whole directory counts
  // as growth.
  analysis.growth.add(path, static_cast<std::int64_t>(files.count) - storedFiles,
                      static_cast<std::int64_t>(sum) - storedBytes);
  store::crashPoint("directory");
}

void writeDirectoryEntry(DriveAnalysis& analysis, const FileCollection& files, const std::string& path) {
  writeDirectoryEntry(analysis, encodeFiles(files), path);
}

}  // namespace mura

#pragma once
// The rules that decide what a directory entry is to the analysis, and the listing of one directory.
//
// A file is recorded unless its name contains the product word (in any case: the system's own data
// files), it is a volume label or it is a directory. A directory is descended into whatever its other
// attributes ("." and ".." never come back from the search). Entries on another file system and the
// targets of symbolic links are never seen: the directory search leaves them out.
#include <array>
#include <cstddef>
#include <memory_resource>
#include <span>
#include <string>
#include <vector>

#include "analysis/encoded_files.h"
#include "analysis/exclude_rules.h"
#include "analysis/file_collection.h"
#include "store/directory_search.h"

namespace mura {

bool isRecordedFile(const store::DirEntry& entry);
inline bool isSubdirectory(const store::DirEntry& entry) {
  return entry.isDirectory();
}
FileRecord fileRecordOf(const store::DirEntry& entry);

// "/usr" + "bin" -> "/usr/bin"; "/" + "usr" -> "/usr".
std::string hostChild(const std::string& hostDirectory, const std::string& hostName);
// "C:\DOS\" + "UTIL" -> "C:\DOS\UTIL\".
inline std::string childPath(const std::string& path, const std::string& name) {
  return path + name + '\\';
}
// Moves the entries the rules leave out of the host directory's entries into leftOut, both in the
// order read.
void leaveOut(const ExcludeRules& rules, const std::string& hostDirectory,
              std::vector<store::DirEntry>& entries, std::vector<store::DirEntry>& leftOut);
// What a walk counts of them on the record's "files skipped" and "paths skipped" lines: the files it
// would have recorded, and the directories.
struct LeftOutCounts {
  std::int64_t files = 0, directories = 0;
};
LeftOutCounts countLeftOut(const std::vector<store::DirEntry>& leftOut);

// Whether a stored path fits a string field; a directory whose path does not is stored under an alias.
bool pathFits(const std::string& path);

// Reads the directory at a host path into entries (empty when it cannot be read) and puts its
// recorded files into the collection, sorted. When memory runs out after an insertion the user is told
// and the rest of the directory is not taken.
void listDirectory(const std::string& hostDirectory, FileCollection& files,
                   std::vector<store::DirEntry>& entries);
// The same for entries already read.
void takeFiles(const std::vector<store::DirEntry>& entries, FileCollection& files);
// The recorded files of entries in name order, each name once (the first), seen where the entries hold
// them, without the memory check: what takeFiles collects, without a record made of each. For the
// read-ahead threads, whose result the analysis takes only while memory is not low.
class SortedFiles {
 public:
  explicit SortedFiles(std::span<const store::DirEntry> entries);
  std::size_t count() const { return files_.size(); }
  FileView at(std::size_t index) const {
    const store::DirEntry& e = *files_[index].place;
    return {e.attr, e.timestamp, e.size, e.name()};
  }
  // Sorted look-up: true when the name is present; index is where it is or would go.
  bool search(std::string_view name, std::size_t& index) const;

 private:
  // A file with the first bytes of its name as a number (namePrefix): sorting and looking up compare
  // those, and the names only where they tie. The entry's address is its place in the order read.
  struct File {
    std::uint64_t prefix;
    const store::DirEntry* place;
  };
  // Most directories' files fit here, without a block of the heap.
  std::array<std::byte, 4096> room_;
  std::pmr::monotonic_buffer_resource arena_{room_.data(), room_.size()};
  std::pmr::vector<File> files_{&arena_};
};
// Their bytes in a drive file entry (encodeFiles of the same files as records).
EncodedFiles encodeFiles(const SortedFiles& files);

}  // namespace mura

/*
 * Turns the raw entries of one host directory into what the analysis records. Exclude rules first
 * move entries out with leaveOut, then the rest becomes either records in a FileCollection or a
 * SortedFiles view that only points into the entries. Both ways pick files with isRecordedFile, so
 * they agree on what counts as a file.
 */
#include "analysis/directory_listing.h"

#include <algorithm>

#include "store/memory.h"
#include "store/notices.h"
#include "store/stored_names.h"

namespace mura {

bool isRecordedFile(const store::DirEntry& entry) {
  return (entry.attr & (store::attrVolume | store::attrDirectory)) == 0 &&
         !store::containsProductWord(entry.name());
}

FileRecord fileRecordOf(const store::DirEntry& entry) {
  return FileRecord{entry.attr, entry.timestamp, entry.size, entry.name()};
}

std::string hostChild(const std::string& hostDirectory, const std::string& hostName) {
  std::string child;
  child.reserve(hostDirectory.size() + hostName.size() + 1);
  child = hostDirectory;
  if (child.empty() || child.back() != '/') child += '/';
  child += hostName;
  return child;
}

bool pathFits(const std::string& path) {
  return path.size() <= store::maxStoredString;
}

void leaveOut(const ExcludeRules& rules, const std::string& hostDirectory,
              std::vector<store::DirEntry>& entries, std::vector<store::DirEntry>& leftOut) {
  if (rules.empty()) return;
  const ExcludeRules::Directory here = rules.directory(hostDirectory);
  if (here.empty()) return;
  // Closes the gaps in place: with the second of three entries left out, the third moves from
  // index 2 to 1 and the resize cuts the length to 2. An entry already in its place is not moved
  // onto itself.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (here.excluded(entries[i].hostName, entries[i].isDirectory()))
      leftOut.push_back(std::move(entries[i]));
    else if (kept++ != i)
      entries[kept - 1] = std::move(entries[i]);
  }
  entries.resize(kept);
}

LeftOutCounts countLeftOut(const std::vector<store::DirEntry>& leftOut) {
  LeftOutCounts counts;
  for (const auto& entry : leftOut) {
    // Volume labels and files with the product word fall through both tests and are not counted,
    // since a walk would not have recorded them either.
    if (isSubdirectory(entry))
      ++counts.directories;
    else if (isRecordedFile(entry))
      ++counts.files;
  }
  return counts;
}

void listDirectory(const std::string& hostDirectory, FileCollection& files,
                   std::vector<store::DirEntry>& entries) {
  store::readHostDirectory(hostDirectory, entries);
  takeFiles(entries, files);
}

void takeFiles(const std::vector<store::DirEntry>& entries, FileCollection& files) {
  for (const auto& entry : entries) {
    if (!isRecordedFile(entry)) continue;
    files.add(fileRecordOf(entry));
    // Tested after the add, so the file that used up the memory is still kept, and the collection
    // is sealed after an early stop too.
    if (store::memoryLow()) {
      lowMemoryWarning();
      break;
    }
  }
  files.seal();
}

// The view holds addresses into entries, so these must outlive it and must not be moved or resized
// meanwhile. Reserving for the largest possible count takes one block, as the arena does not reuse
// the blocks a growing vector gives up.
SortedFiles::SortedFiles(std::span<const store::DirEntry> entries) {
  files_.reserve(entries.size());
  for (const auto& entry : entries)
    if (isRecordedFile(entry)) files_.push_back({namePrefix(entry.name()), &entry});
  sortByName(files_, [](const File& f) -> const std::string& { return f.place->name(); });
}

bool SortedFiles::search(std::string_view name, std::size_t& index) const {
  const std::uint64_t prefix = namePrefix(name);
  // This must be the order sortByName left, or the binary search misses names that are present.
  auto it = std::lower_bound(files_.begin(), files_.end(), name, [prefix](const File& f, std::string_view key) {
    return f.prefix != prefix ? f.prefix < prefix : f.place->name() < key;
  });
  index = static_cast<std::size_t>(it - files_.begin());
  return it != files_.end() && it->prefix == prefix && it->place->name() == name;
}

EncodedFiles encodeFiles(const SortedFiles& files) {
  return encodeEach(files);
}

}  // namespace mura

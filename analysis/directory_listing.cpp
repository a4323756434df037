#include "analysis/directory_listing.h"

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
    if (store::memoryLow()) {
      lowMemoryWarning();
      break;
    }
  }
  files.seal();
}

EncodedFiles encodedRecordedFiles(std::span<const store::DirEntry> entries) {
  std::vector<const store::DirEntry*> recorded;
  recorded.reserve(entries.size());
  std::size_t length = 0;
  for (const auto& entry : entries) {
    if (!isRecordedFile(entry)) continue;
    recorded.push_back(&entry);
    length += 1 + 4 + 4 + 1 + entry.name().size();
  }
  const auto order = nameOrder(recorded.size(), [&](std::size_t i) { return std::string_view(recorded[i]->name()); });
  EncodedFiles out;
  out.count = order.size();
  out.bytes.reserve(length);
  for (std::uint32_t i : order) {
    const store::DirEntry& e = *recorded[i];
    appendFile(out, e.attr, e.timestamp, e.size, e.name());
  }
  return out;
}

FileCollection recordedFiles(std::span<const store::DirEntry> entries) {
  FileCollection files;
  files.reserve(entries.size());
  for (const auto& entry : entries)
    if (isRecordedFile(entry)) files.add(fileRecordOf(entry));
  files.seal();
  return files;
}

}  // namespace mura

#include "analysis/comparison.h"

#include <algorithm>
#include <deque>
#include <fstream>

#include "analysis/directory_entry_writer.h"
#include "analysis/directory_listing.h"
#include "analysis/directory_tree.h"
#include "store/change_log_format.h"
#include "store/drive_file_format.h"
#include "store/drives.h"
#include "store/files.h"
#include "store/memory.h"
#include "store/notices.h"
#include "store/path_list_format.h"
#include "store/stored_fields.h"

namespace mura {

namespace {

constexpr std::uint16_t saturatedCount = 0xFFFF;

std::string changeLine(std::uint8_t attribute, const std::string& path, const std::string& name,
                       changelog::ChangeTag tag) {
  std::string line = changelog::attributeField(attribute);
  line.append(path, 2);
  line += name;
  line += ' ';
  line += changelog::changeTags[tag].tag;
  return line;
}

// The drive file is damaged inside its entries: nothing it says can be trusted.
[[noreturn]] void damagedDriveFile() {
  fatalError(" 647 ");
}

FileRecord readStoredRecord(std::istream& in) {
  FileRecord r;
  auto attribute = store::getByte(in);
  auto timestamp = store::getLong(in);
  auto size = store::getWideLong(in);
  auto name = store::getString(in);
  if (!attribute || !timestamp || !size || !name) damagedDriveFile();
  r.attribute = *attribute;
  r.timestamp = *timestamp;
  r.size = *size;
  r.name = std::move(*name);
  return r;
}

// "C:\DOS\" -> "C:\DOS"; the root keeps its backslash.
std::string withoutTrailingBackslash(const std::string& path) {
  if (path.size() > 3 && path.back() == '\\') return path.substr(0, path.size() - 1);
  return path;
}

std::string parentPath(const std::string& path) {
  if (path.size() < 2) return {};
  std::size_t cut = path.rfind('\\', path.size() - 2);
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

bool isStored(const StoredTreeIndex& t, const PathKey& key) {
  return std::binary_search(t.stored.begin(), t.stored.end(), key);
}

// The stored path list, read before the first pass so that the first pass can tell stored from new
// subdirectories; its faults are raised where the second pass reads it.
void readStoredPaths(DriveAnalysis& analysis) {
  StoredTreeIndex& t = analysis.storedTree;
  std::ifstream in(analysis.files.pathList, std::ios::binary);
  if (in) in.peek();
  if (!in || in.bad()) {
    t.pathListFault = " 726 ";
    return;
  }
  auto signature = store::getString(in);
  if (!signature) {
    t.pathListFault = " 728 ";
    return;
  }
  if (*signature != pathlist::signature) {
    t.pathListFault = " 729 ";
    return;
  }
  auto count = store::getWord(in);
  if (!count) {
    t.pathListFault = " 745 ";
    return;
  }
  std::vector<PathKey> parents;
  for (std::uint64_t i = 0;
       *count == saturatedCount ? in.peek() != std::istream::traits_type::eof() : i < *count; ++i) {
    auto path = store::getString(in);
    if (!path) {
      t.pathListFault = " 745 ";
      return;
    }
    store::getWideWord(in);
    store::getLong(in);
    store::getWideLong(in);
    t.stored.push_back(pathKey(*path));
    if (*path != analysis.root) parents.push_back(pathKey(parentPath(*path)));
  }
  std::sort(t.stored.begin(), t.stored.end());
  t.storedIsClosed =
      isStored(t, pathKey(analysis.root)) &&
      std::all_of(parents.begin(), parents.end(), [&](const PathKey& k) { return isStored(t, k); });
}

// What the second pass needs to know of a listed stored directory: its subdirectories.
void noteListed(DriveAnalysis& analysis, const std::string& path, const std::string& host,
                const std::vector<store::DirEntry>& entries) {
  StoredTreeIndex& t = analysis.storedTree;
  if (t.pathListFault) return;
  StoredTreeIndex::Listed listed;
  listed.key = pathKey(path);
  listed.firstChild = static_cast<std::uint32_t>(t.children.size());
  listed.firstCandidate = static_cast<std::uint32_t>(t.candidates.size());
  for (const auto& entry : entries) {
    if (!isSubdirectory(entry)) continue;
    std::string child = childPath(path, entry.name);
    if (!pathFits(child)) {
      ++listed.skipped;
      continue;
    }
    PathKey key = pathKey(child);
    if (isStored(t, key))
      t.children.push_back(key);
    else
      t.candidates.push_back({std::move(child), hostChild(host, entry.hostName)});
  }
  listed.childCount = static_cast<std::uint32_t>(t.children.size()) - listed.firstChild;
  listed.candidateCount = static_cast<std::uint32_t>(t.candidates.size()) - listed.firstCandidate;
  t.listed.push_back(listed);
}

// A new directory: a new line per file in search order, then its entry in the new files.
void writeNewDirectory(DriveAnalysis& analysis, const std::string& path, const std::string& host,
                       std::vector<store::DirEntry>& entries) {
  store::readHostDirectory(host, entries);
  FileCollection files;
  std::ostream& log = analysis.log();
  for (const auto& entry : entries) {
    if (!isRecordedFile(entry)) continue;
    log << changeLine(entry.attr, path, entry.name, changelog::tagNew) << '\n';
    files.add(fileRecordOf(entry));
    if (store::memoryLow()) {
      lowMemoryWarning();
      break;
    }
  }
  files.seal();
  writeDirectoryEntry(analysis, files, path);
}

// A new directory and everything below it, in ascending path order: a directory, then its
// subdirectories ordered by name and backslash, each with its own subtree, is exactly byte order of
// the whole paths, since no name holds a backslash.
void addNewTree(DriveAnalysis& analysis, const std::string& path, const std::string& host) {
  struct Sub {
    std::string key;  // name and backslash
    std::string host;
  };
  std::vector<Sub> subdirectories;
  {
    std::vector<store::DirEntry> entries;
    writeNewDirectory(analysis, path, host, entries);
    ++analysis.directoryCount;
    for (const auto& entry : entries) {
      if (!isSubdirectory(entry)) continue;
      if (!pathFits(childPath(path, entry.name))) {
        ++analysis.pathsSkipped;
        continue;
      }
      subdirectories.push_back({entry.name + '\\', hostChild(host, entry.hostName)});
    }
  }
  std::sort(subdirectories.begin(), subdirectories.end(),
            [](const Sub& a, const Sub& b) { return a.key < b.key; });
  for (const Sub& sub : subdirectories) addNewTree(analysis, path + sub.key, sub.host);
}

// The second pass from what the first pass saw: the drive's directories are the stored ones reachable
// from the root through the listings, plus the subtrees of the unstored subdirectories of those.
// Valid when every stored path was listed (it is in the drive file) and the stored set is closed under
// parents, so that no stored directory lies inside a new subtree.
bool indexCoversTree(const StoredTreeIndex& t) {
  if (!t.storedIsClosed) return false;
  std::vector<PathKey> inFile = t.inDriveFile;
  std::sort(inFile.begin(), inFile.end());
  return std::includes(inFile.begin(), inFile.end(), t.stored.begin(), t.stored.end());
}

void addNewDirectoriesFromIndex(DriveAnalysis& analysis) {
  StoredTreeIndex& t = analysis.storedTree;
  std::vector<std::uint32_t> byKey(t.listed.size());
  for (std::uint32_t i = 0; i < byKey.size(); ++i) byKey[i] = i;
  std::stable_sort(byKey.begin(), byKey.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return t.listed[a].key < t.listed[b].key; });
  auto listedOf = [&](const PathKey& key) -> const StoredTreeIndex::Listed* {
    auto it = std::lower_bound(byKey.begin(), byKey.end(), key,
                               [&](std::uint32_t i, const PathKey& k) { return t.listed[i].key < k; });
    return it != byKey.end() && t.listed[*it].key == key ? &t.listed[*it] : nullptr;
  };
  auto storedIndex = [&](const PathKey& key) {
    return static_cast<std::size_t>(std::lower_bound(t.stored.begin(), t.stored.end(), key) -
                                    t.stored.begin());
  };

  std::vector<char> reached(t.stored.size(), 0);
  std::vector<PathKey> queue{pathKey(analysis.root)};
  reached[storedIndex(queue.front())] = 1;
  std::vector<const StoredTreeIndex::Candidate*> roots;
  std::int64_t directories = 0;
  for (std::size_t next = 0; next < queue.size(); ++next) {
    ++directories;
    const StoredTreeIndex::Listed* listed = listedOf(queue[next]);
    if (!listed) continue;
    analysis.pathsSkipped += listed->skipped;
    for (std::uint32_t c = 0; c < listed->childCount; ++c) {
      const PathKey& child = t.children[listed->firstChild + c];
      char& seen = reached[storedIndex(child)];
      if (!seen) {
        seen = 1;
        queue.push_back(child);
      }
    }
    for (std::uint32_t c = 0; c < listed->candidateCount; ++c)
      roots.push_back(&t.candidates[listed->firstCandidate + c]);
  }
  std::sort(roots.begin(), roots.end(), [](auto* a, auto* b) { return a->path < b->path; });
  roots.erase(std::unique(roots.begin(), roots.end(), [](auto* a, auto* b) { return a->path == b->path; }),
              roots.end());
  analysis.directoryCount = directories;
  for (const auto* root : roots) addNewTree(analysis, root->path, root->host);
}

// The second pass as a full scan of the drive: for stored files that are not closed under parents or
// do not agree with each other, and when memory is short.
void addNewDirectoriesByScan(DriveAnalysis& analysis) {
  const StoredTreeIndex& t = analysis.storedTree;
  TDirTreeCollection tree(analysis.root, analysis.hostRoot);
  analysis.directoryCount = static_cast<std::int64_t>(tree.count());
  analysis.pathsSkipped += tree.pathsSkipped();
  std::vector<store::DirEntry> entries;
  for (std::size_t i = 0; i < tree.count(); ++i) {
    const auto& item = tree.at(i);
    if (isStored(t, pathKey(item.path))) continue;
    writeNewDirectory(analysis, item.path, item.host, entries);
  }
}

// The stored directories read ahead in stored order: a second reader of the drive file runs some
// directories ahead of the comparison, reading paths and passing over records.
class StoredOrderReadAhead {
 public:
  StoredOrderReadAhead(ReadAheadPool& pool, const std::string& driveFile, std::uint16_t count,
                       std::uint64_t length)
      : pool_(pool), count_(count), length_(length) {
    in_.rdbuf()->pubsetbuf(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    in_.open(driveFile, std::ios::binary);
    in_.seekg(drivefile::firstEntryOffset);
  }

  // The listing of the next stored directory when it was read ahead for this path.
  std::optional<Listing> take(const std::string& path) {
    topUp();
    if (ahead_.empty() || ahead_.front().path != path) return std::nullopt;
    Ahead next = std::move(ahead_.front());
    ahead_.pop_front();
    if (!next.handle) return Listing{};
    return pool_.take(next.handle);
  }

 private:
  static constexpr std::size_t window = 64;
  struct Ahead {
    std::string path;
    ReadAheadPool::Handle handle;  // none when the path names no host directory
  };

  bool more() {
    if (done_ || !in_) return false;
    if (count_ != saturatedCount) return read_ < count_;
    auto at = in_.tellg();
    return at >= 0 && static_cast<std::uint64_t>(at) + 1 < length_;
  }

  // Stops at the first fault: the comparison itself reports it when it gets there.
  void topUp() {
    while (ahead_.size() < window && more()) {
      auto path = store::getString(in_);
      auto m = path ? store::getWideWord(in_) : std::nullopt;
      if (!m) {
        done_ = true;
        return;
      }
      for (std::uint64_t k = 0; k < *m; ++k) {
        in_.ignore(5);
        auto size = store::getWideLong(in_);
        auto name = store::getString(in_);
        if (!size || !name) {
          done_ = true;
          return;
        }
      }
      ++read_;
      auto host = store::hostPath(withoutTrailingBackslash(*path));
      ahead_.push_back({*path, host ? pool_.inOrder(*host) : nullptr});
    }
  }

  ReadAheadPool& pool_;
  std::uint16_t count_;
  std::uint64_t length_;
  std::vector<char> buffer_ = std::vector<char>(1 << 16);
  std::ifstream in_;
  std::deque<Ahead> ahead_;
  std::uint64_t read_ = 0;
  bool done_ = false;
};

}  // namespace

std::optional<std::string> describeChange(const FileRecord& current, const FileRecord& stored,
                                          const std::string& path) {
  if (current.timestamp == stored.timestamp) return std::nullopt;
  std::string line;
  if (current.size != stored.size) {
    std::int64_t difference = static_cast<std::int64_t>(current.size - stored.size);
    line = changeLine(current.attribute, path, current.name, changelog::tagBytes);
    if (difference > 0) line += '+';
    line += std::to_string(difference);
  } else {
    line = changeLine(current.attribute, path, current.name, changelog::tagTimeChanged);
  }
  line += '\n';
  return line;
}

std::vector<bool> compareDirectory(DriveAnalysis& analysis, const FileCollection& files, std::istream& stored,
                                   const std::string& path) {
  auto m = store::getWideWord(stored);
  if (!m) damagedDriveFile();
  std::vector<bool> matched(files.count(), false);
  std::ostream& log = analysis.log();
  for (std::uint64_t k = 0; k < *m; ++k) {
    FileRecord record = readStoredRecord(stored);
    std::size_t index;
    if (files.search(record.name, index) && !matched[index]) {
      matched[index] = true;
      if (auto line = describeChange(files.at(index), record, path)) log << *line;
    } else {
      log << changeLine(record.attribute, path, record.name, changelog::tagAbsent) << '\n';
    }
  }
  return matched;
}

bool compareStoredTree(DriveAnalysis& analysis) {
  std::vector<char> buffer(1 << 20);
  std::ifstream in;
  in.rdbuf()->pubsetbuf(buffer.data(), static_cast<std::streamsize>(buffer.size()));
  in.open(analysis.files.driveFile, std::ios::binary);
  if (in) in.peek();
  if (!in || in.bad()) fatalError(" 643 ");
  store::getWord(in);
  auto className = store::getString(in);
  if (!className) fatalError(" 647 ");
  if (*className != drivefile::className) return false;
  auto count = store::getWord(in);
  store::getWord(in);
  store::getWord(in);
  if (!count || !in) damagedDriveFile();
  readStoredPaths(analysis);

  // A saturated count: the entries run up to the closing mark, the last byte of the file.
  const std::uint64_t length = store::fileSize(analysis.files.driveFile).value_or(0);
  auto more = [&](std::uint64_t i) {
    if (*count != saturatedCount) return i < *count;
    auto at = in.tellg();
    return at >= 0 && static_cast<std::uint64_t>(at) + 1 < length;
  };
  if (!analysis.readAhead) analysis.readAhead = std::make_unique<ReadAheadPool>(0);
  StoredOrderReadAhead ahead(*analysis.readAhead, analysis.files.driveFile, *count, length);
  FileCollection files;
  const FileCollection none;
  std::vector<store::DirEntry> entries;
  std::ostream& log = analysis.log();
  for (std::uint64_t i = 0; more(i); ++i) {
    auto path = store::getString(in);
    if (!path) damagedDriveFile();
    analysis.storedTree.inDriveFile.push_back(pathKey(*path));
    const std::string directory = withoutTrailingBackslash(*path);
    auto host = store::hostPath(directory);
    std::optional<Listing> listing = ahead.take(*path);
    if (host && !listing) listing = readListing(*host);
    // A directory that cannot be opened may still exist (unreadable): it is compared as empty.
    if (!host || (!listing->ok && !store::directoryExists(directory))) {
      compareDirectory(analysis, none, in, *path);
      continue;
    }
    entries = std::move(listing->entries);
    takeFiles(entries, files);
    writeDirectoryEntry(analysis, files, *path);
    std::vector<bool> matched = compareDirectory(analysis, files, in, *path);
    for (std::size_t k = 0; k < files.count(); ++k)
      if (!matched[k])
        log << changeLine(files.at(k).attribute, *path, files.at(k).name, changelog::tagNew) << '\n';
    noteListed(analysis, *path, *host, entries);
    files.freeAll();
  }
  return true;
}

void addNewDirectories(DriveAnalysis& analysis) {
  StoredTreeIndex& t = analysis.storedTree;
  if (t.pathListFault) fatalError(t.pathListFault);
  if (indexCoversTree(t) && !store::memoryLow())
    addNewDirectoriesFromIndex(analysis);
  else
    addNewDirectoriesByScan(analysis);
  t = StoredTreeIndex{};
}

}  // namespace mura

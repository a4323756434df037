#include "analysis/comparison.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <deque>
#include <fstream>
#include <memory_resource>
#include <tuple>

#include "analysis/directory_entry_writer.h"
#include "analysis/directory_listing.h"
#include "analysis/directory_tree.h"
#include "analysis/stored_tree_seal.h"
#include "analysis/subdirectory_path.h"
#include "store/change_log_format.h"
#include "store/drive_file_format.h"
#include "store/drives.h"
#include "store/field_reader.h"
#include "store/files.h"
#include "store/memory.h"
#include "store/notices.h"
#include "store/path_list_format.h"
#include "store/stored_fields.h"
#include "store/stored_names.h"

namespace mura {

namespace {

constexpr std::uint16_t saturatedCount = 0xFFFF;

std::string changeLine(std::uint8_t attribute, const std::string& path, std::string_view name,
                       changelog::ChangeTag tag) {
  std::string line = changelog::attributeField(attribute);
  line.append(path, 2);
  line += name;
  line += ' ';
  line += changelog::changeTags[tag].tag;
  return line;
}

void countChange(ChangeCounts& counts, changelog::ChangeTag tag) {
  switch (tag) {
    case changelog::tagNew:
      ++counts.newFiles;
      break;
    case changelog::tagAbsent:
      ++counts.absentFiles;
      break;
    case changelog::tagBytes:
      ++counts.resized;
      break;
    case changelog::tagTimeChanged:
      ++counts.redated;
      break;
  }
}

// Writes a change line, keeps the size of its file and counts it by its tag.
void writeChange(DriveAnalysis& analysis, std::uint8_t attribute, const std::string& path,
                 const std::string& name, changelog::ChangeTag tag, std::uint64_t size) {
  analysis.changeSizes.push_back({analysis.record.position(), size});
  analysis.log() << changeLine(attribute, path, name, tag) << '\n';
  countChange(analysis.changes, tag);
}

// The drive file is damaged inside its entries: nothing it says can be trusted, and a path or name
// the analysis could not have written would make log lines the format does not allow. A sealed one is
// known to be damaged, not merely strange, and the stop says how to go on.
[[noreturn]] void damagedDriveFile(const DriveAnalysis& analysis) {
  if (analysis.seal) fatalError(damagedStoredFile(analysis.root.substr(0, 2), analysis.files.driveFile));
  fatalError(" 647 ");
}

// A path list that cannot be read at all (" 726 ") is no news about its bytes.
[[noreturn]] void damagedPathList(const DriveAnalysis& analysis, const char* fault) {
  if (analysis.seal && std::string_view(fault) != " 726 ")
    fatalError(damagedStoredFile(analysis.root.substr(0, 2), analysis.files.pathList));
  fatalError(fault);
}

// A stored directory's count word and records as copied from the drive file, read in place: a record's
// name is looked at where it lies and copied only where a record is kept.
class StoredRecords {
 public:
  struct Record {
    std::uint8_t attribute;
    std::uint32_t timestamp;
    std::uint64_t size;
    std::string_view name;
    bool canonical;  // its size is encoded as the analysis encodes it (the long form only when needed)
  };

  explicit StoredRecords(std::string_view bytes) : rest_(bytes) {}

  // The count word; nothing when it is cut short.
  std::optional<std::uint64_t> count() {
    auto m = little(2);
    if (m && *m == 0xFFFF) return little(8);
    return m;
  }
  // Nothing when the record is cut short or holds a name the analysis could not have written. A caller
  // that finds the name among names the analysis made checks it no further (checked false), and checks
  // the names it does not find.
  std::optional<Record> next(bool checked = true) {
    // attribute, time stamp, size (0xFFFFFFFF and 8 more bytes when it does not fit), name length, name
    constexpr std::size_t head = 10, longSize = 8;
    if (rest_.size() < head) return cutShort();
    const char* p = rest_.data();
    std::uint64_t size = store::littleValue(p + 5, 4);
    const bool wide = size == 0xFFFFFFFF;
    std::size_t at = 9;
    if (wide) {
      if (rest_.size() < head + longSize) return cutShort();
      size = store::littleValue(p + at, longSize);
      at += longSize;
    }
    const auto length = static_cast<unsigned char>(p[at++]);
    if (length == 255 || rest_.size() - at < length) return cutShort();
    const std::string_view name(p + at, length);
    rest_.remove_prefix(at + length);
    if (checked && !store::isStoredName(name)) return std::nullopt;
    return Record{static_cast<std::uint8_t>(p[0]), static_cast<std::uint32_t>(store::littleValue(p + 1, 4)), size,
                  name, wide == (size >= 0xFFFFFFFF)};
  }

 private:
  std::optional<std::uint64_t> little(std::size_t n) {
    if (rest_.size() < n) {
      rest_ = {};
      return std::nullopt;
    }
    const std::uint64_t v = store::littleValue(rest_.data(), n);
    rest_.remove_prefix(n);
    return v;
  }
  std::nullopt_t cutShort() {
    rest_ = {};
    return std::nullopt;
  }

  std::string_view rest_;
};

// A stored directory's files as stored: its records after the count word, for a directory whose files
// encode to them byte for byte.
FilesView storedFilesOf(std::string_view records, const DirectoryChanges& changes) {
  const std::size_t countWord = store::littleValue(records.data(), 2) == 0xFFFF ? 10 : 2;
  return {static_cast<std::uint64_t>(changes.storedFiles), static_cast<std::uint64_t>(changes.storedBytes),
          records.substr(countWord)};
}

// The change lines and counts of a directory, its growth counted where its entry is written.
void logChanges(DriveAnalysis& analysis, const DirectoryChanges& changes) {
  if (changes.damaged) damagedDriveFile(analysis);
  // Each line's size at the place the line takes in the record.
  std::uint64_t at = analysis.record.position();
  std::size_t start = 0;
  for (std::uint64_t size : changes.sizes) {
    analysis.changeSizes.push_back({at, size});
    const std::size_t end = changes.lines.find('\n', start) + 1;
    at += end - start;
    start = end;
  }
  analysis.log() << changes.lines;
  analysis.changes += changes.counts;
}

// The files and bytes the directory's growth is counted from: those stored, with the files the rules
// took out or back in counted as if they had been stored as they are now (a rule change is no growth).
std::int64_t growthBaseFiles(const DirectoryChanges& changes) { return changes.storedFiles + changes.quietFiles; }
std::int64_t growthBaseBytes(const DirectoryChanges& changes) { return changes.storedBytes + changes.quietBytes; }

void applyChanges(DriveAnalysis& analysis, const std::string& path, const DirectoryChanges& changes) {
  logChanges(analysis, changes);
  analysis.growth.add(path, -growthBaseFiles(changes), -growthBaseBytes(changes));
}

// The rule change of one host directory, or nothing when no rules were or are in force.
std::optional<RuleChange> ruleChangeOf(const DriveAnalysis& analysis, const std::string& host) {
  const DriveExcludes& e = analysis.excludes;
  if (e.rules.empty() && e.former.empty()) return std::nullopt;
  return RuleChange{&e.rules, &e.former, host};
}

// "C:\DOS\" -> "C:\DOS"; the root keeps its backslash.
std::string_view withoutTrailingBackslash(std::string_view path) {
  if (path.size() > 3 && path.back() == '\\') path.remove_suffix(1);
  return path;
}

// Host paths of the stored paths of the analyzed drive, its root looked up once rather than per path;
// an alias stands for the host path its table gives.
class HostPaths {
 public:
  HostPaths(const std::string& dosRoot, const store::PathAliases& aliases)
      : drive_(dosRoot.substr(0, 2)), root_(store::driveRoot(dosRoot[0])), aliases_(aliases) {}
  std::optional<std::string> operator()(std::string_view path) const {
    if (!root_ || path.substr(0, 2) != drive_) return store::hostPath(path);
    return aliases_.hostPath(*root_, path);
  }
  // A host path is its parent's and one name more: true unless the drive is unmapped or has aliases.
  bool byParents() const { return root_ && aliases_.empty(); }
  const std::string& rootHost() const { return *root_; }

 private:
  std::string drive_;
  std::optional<std::string> root_;
  const store::PathAliases& aliases_;
};

// The stored paths of a drive file in their order, each checked (store::isStoredPath) and given its host
// path. A path shares its first names with the path before it most often (its parent, a sibling or a
// child of it): only the names after those are checked and decoded again.
class StoredPathWalk {
 public:
  StoredPathWalk(const HostPaths& hosts, std::string root) : hosts_(hosts), root_(std::move(root)) {}

  // False when the path is not one the analysis could have stored; host: none when it names no host
  // directory.
  bool next(const std::string& path, std::optional<std::string>& host) {
    host.reset();
    if (!hosts_.byParents()) {
      levels_.clear();
      if (!store::isStoredPath(path, root_)) return false;
      host = hosts_(withoutTrailingBackslash(path));
      return true;
    }
    if (!path.starts_with(root_) || !path.ends_with('\\')) {
      levels_.clear();
      return false;
    }
    const auto differ = std::mismatch(path.begin(), path.end(), dos_.begin(), dos_.end()).first;
    const auto common = static_cast<std::size_t>(differ - path.begin());
    while (!levels_.empty() && levels_.back().dos > common) levels_.pop_back();
    dos_ = path;
    if (levels_.empty())
      host_ = hosts_.rootHost();
    else
      host_.resize(levels_.back().host);
    bool named = levels_.empty() || levels_.back().named;
    for (std::size_t at = levels_.empty() ? root_.size() : levels_.back().dos; at < path.size();) {
      const std::size_t end = path.find('\\', at);
      const std::string_view name(path.data() + at, end - at);
      if (!store::isStoredPathName(name)) {
        levels_.clear();
        dos_.clear();
        return false;
      }
      named = named && store::appendHostName(host_, name);
      levels_.push_back({end + 1, host_.size(), named});
      at = end + 1;
    }
    if (named) host = host_;
    return true;
  }

 private:
  struct Level {
    std::size_t dos, host;  // where the name ends in dos_, and in host_
    bool named;             // the path up to here has a host path
  };
  const HostPaths& hosts_;
  std::string root_;
  std::string dos_, host_;     // the last path and its host path
  std::vector<Level> levels_;  // the names of the last path, in order
};

std::string_view parentPath(std::string_view path) {
  if (path.size() < 2) return {};
  std::size_t cut = path.rfind('\\', path.size() - 2);
  return cut == std::string_view::npos ? std::string_view() : path.substr(0, cut + 1);
}

// The first of the stored paths with this key, or none.
std::uint32_t storedIndex(const StoredTreeIndex& t, const PathKey& key) {
  if (t.slots.empty()) return StoredTreeIndex::none;
  const std::size_t mask = t.slots.size() - 1;
  for (std::size_t s = key.low & mask;; s = (s + 1) & mask) {
    const std::uint32_t i = t.slots[s];
    if (i == StoredTreeIndex::none || t.stored[i] == key) return i;
  }
}

bool isStored(const StoredTreeIndex& t, const PathKey& key) {
  return storedIndex(t, key) != StoredTreeIndex::none;
}

// The slots of the sorted keys: twice as many as keys at least, so that a look-up takes one or two.
void indexKeys(StoredTreeIndex& t) {
  std::size_t size = 16;
  while (size < 2 * t.stored.size()) size *= 2;
  t.slots.assign(size, StoredTreeIndex::none);
  const std::size_t mask = size - 1;
  for (std::uint32_t i = 0; i < t.stored.size(); ++i) {
    if (i > 0 && t.stored[i] == t.stored[i - 1]) continue;  // the first copy stands for the others
    std::size_t s = t.stored[i].low & mask;
    while (t.slots[s] != StoredTreeIndex::none) s = (s + 1) & mask;
    t.slots[s] = i;
  }
}

// A stored directory large enough that its listing, sorting and comparison take longer than the
// comparison needs to reach it from where it is first asked for: it is asked for before the others.
constexpr std::uint64_t largeDirectory = 1024;

// A large stored directory as the path list gives it: its place among the stored directories, its
// file count and where its entry starts in the drive file.
struct LargeDirectory {
  std::uint64_t index;
  std::uint64_t files;
  std::uint64_t position;
};

// Calls each(path, files, position) for every path of the path list and returns its fault, if any. The
// list is read three times (to count, to hash, to check parents) so that nothing grows with its length
// but the keys. With a digest the whole file is read, up to its end.
template <typename Each>
const char* forEachStoredPath(const std::string& file, Each each, store::FileDigest* digest = nullptr) {
  store::FieldReader in(file, 1 << 20, digest);
  if (!in.good()) return " 726 ";
  auto signature = in.getString();
  if (!signature) return " 728 ";
  if (*signature != pathlist::signature) return " 729 ";
  auto count = in.getWord();
  if (!count) return " 745 ";
  std::string path;
  for (std::uint64_t i = 0; *count == saturatedCount ? !in.atEnd() : i < *count; ++i) {
    if (!in.getString(path)) return " 745 ";
    auto files = in.getWideWord();
    in.getLong();
    auto position = in.getWideLong();
    each(path, files.value_or(0), position.value_or(0));
  }
  if (digest && !in.readToEnd()) return " 726 ";
  return nullptr;
}

// The stored path list, read before the first pass so that the first pass can tell stored from new
// subdirectories; its faults are raised where the second pass reads it. Its first reading counts the
// paths and finds the large directories, so that their reading can start before the rest; for a
// sealed drive it is also the check of the path list, which must agree before anything is compared.
std::vector<LargeDirectory> countStoredPaths(DriveAnalysis& analysis, std::size_t& count) {
  StoredTreeIndex& t = analysis.storedTree;
  count = 0;
  std::vector<LargeDirectory> large;
  std::optional<store::FileDigest> digest;
  if (analysis.seal) digest.emplace(pathlist::countOffset);
  t.pathListFault = forEachStoredPath(
      analysis.files.pathList,
      [&](const std::string&, std::uint64_t files, std::uint64_t position) {
        if (files >= largeDirectory && position > 0) large.push_back({count, files, position});
        ++count;
      },
      digest ? &*digest : nullptr);
  if (digest && (t.pathListFault || digest->value() != analysis.seal->pathListDigest))
    damagedPathList(analysis, t.pathListFault ? t.pathListFault : " 745 ");
  if (t.pathListFault) return {};
  return large;
}

void indexStoredPaths(DriveAnalysis& analysis, std::size_t count) {
  StoredTreeIndex& t = analysis.storedTree;
  if (t.pathListFault) return;
  t.stored.reserve(count);
  forEachStoredPath(analysis.files.pathList, [&](const std::string& path, std::uint64_t, std::uint64_t) {
    if (t.stored.size() < count) t.stored.push_back(pathKey(path));
  });
  std::sort(t.stored.begin(), t.stored.end());
  indexKeys(t);
  t.parent.assign(t.stored.size(), StoredTreeIndex::none);
  t.flags.assign(t.stored.size(), 0);
  bool closed = isStored(t, pathKey(analysis.root));
  if (closed)
    forEachStoredPath(analysis.files.pathList, [&](const std::string& path, std::uint64_t, std::uint64_t) {
      if (closed && path != analysis.root) closed = isStored(t, pathKey(parentPath(path)));
    });
  t.storedIsClosed = closed;
}

// A path of the stored drive file. Each stored path must be matched by one of its own (as often as the
// path list holds it) for the listings to cover the tree. False for a path whose entry this run has
// written already: a stored file that names a directory twice must not make the new one do so.
// index: the path's first place among the stored paths, or none.
bool noteInDriveFile(StoredTreeIndex& t, const PathKey& key, std::uint32_t& index) {
  index = StoredTreeIndex::none;
  if (t.pathListFault) return true;
  const std::uint32_t first = index = storedIndex(t, key);
  if (first != StoredTreeIndex::none) {
    if (t.flags[first] & StoredTreeIndex::written) return false;
    t.flags[first] |= StoredTreeIndex::written;
  } else if (!t.writtenUnstored.insert(key).second) {
    return false;
  }
  for (std::uint32_t i = first; i < t.stored.size() && t.stored[i] == key; ++i) {
    if (t.flags[i] & StoredTreeIndex::inDriveFile) continue;
    t.flags[i] |= StoredTreeIndex::inDriveFile;
    return true;
  }
  return true;
}

// What the second pass needs to know of a listed stored directory: its subdirectories. Only the first
// listing of a directory counts; a listed directory the path list does not know is never reached.
// p: the directory's place among the stored paths (noteInDriveFile); child: room for the paths of its
// subdirectories, kept from one directory to the next.
void noteListed(DriveAnalysis& analysis, std::uint32_t p, const std::string& path, const std::string& host,
                const Listing& listing, std::string& child) {
  StoredTreeIndex& t = analysis.storedTree;
  if (t.pathListFault) return;
  if (p == StoredTreeIndex::none || (t.flags[p] & StoredTreeIndex::listed)) return;
  t.flags[p] |= StoredTreeIndex::listed;
  for (const std::uint32_t i : listing.subdirectories) {
    const store::DirEntry& entry = listing.entries[i];
    child.assign(path).append(entry.name()).push_back('\\');
    std::string childHost;
    if (!pathFits(child)) {
      childHost = hostChild(host, entry.hostName);
      child = aliasedPath(analysis, path, childHost);
    }
    std::uint32_t c = storedIndex(t, pathKey(child));
    if (c != StoredTreeIndex::none)
      t.parent[c] = p;
    else
      t.candidates.push_back({p, std::move(child), childHost.empty() ? hostChild(host, entry.hostName) : childHost});
  }
}

// A new directory: a new line per file in search order, then its entry in the new files. One that
// cannot be read is written as it could be read (empty) and counted as skipped. A directory that the
// stored tree left out for its long path is stored without lines, as a first analysis stores it. One
// that the rules of the stored analysis left out (quiet), and each file they left out, comes in without
// a line or growth.
void writeNewDirectory(DriveAnalysis& analysis, const std::string& path, const std::string& host,
                       std::vector<store::DirEntry>& entries, bool quiet) {
  store::DirectoryInfo info;
  if (!store::readHostDirectory(host, entries, &info) || info.incomplete) ++analysis.pathsSkipped;
  std::vector<store::DirEntry> leftOut;
  leaveOut(analysis.excludes.rules, host, entries, leftOut);
  analysis.countLeftOut(leftOut);
  const bool adopted = analysis.adoptAliases && isAliased(analysis, path);
  FileCollection files;
  std::int64_t quietFiles = 0, quietBytes = 0;
  // What the rules of the stored analysis left out: taken in without a line.
  const ExcludeRules::Directory former = analysis.excludes.former.directory(host);
  for (const auto& entry : entries) {
    if (!isRecordedFile(entry)) continue;
    FileRecord record = fileRecordOf(entry);
    if (quiet || former.excluded(entry.hostName, false)) {
      ++quietFiles;
      quietBytes += static_cast<std::int64_t>(entry.size);
    } else if (!adopted) {
      writeChange(analysis, entry.attr, path, entry.name(), changelog::tagNew, record.size);
    }
    files.add(std::move(record));
    if (store::memoryLow()) {
      lowMemoryWarning();
      break;
    }
  }
  files.seal();
  writeDirectoryEntry(analysis, files, path);
  if (quietFiles) analysis.growth.add(path, -quietFiles, -quietBytes);
}

// A new directory: its stored path and its host path.
using NewDirectory = std::pair<std::string, std::string>;

// A new directory and everything below it, in ascending path order: a directory, then its
// subdirectories ordered by name and backslash, each with its own subtree, is exactly byte order of
// the whole paths, since no name holds a backslash. Subdirectories stored under an alias are left to
// the caller, in aliased. quiet: the rules of the stored analysis left the directory out.
void addNewTree(DriveAnalysis& analysis, const std::string& path, const std::string& host,
                std::set<NewDirectory>& aliased, bool quiet) {
  std::vector<std::tuple<std::string, std::string, bool>> subdirectories;  // path, host, quiet
  {
    std::vector<store::DirEntry> entries;
    writeNewDirectory(analysis, path, host, entries, quiet);
    const ExcludeRules::Directory former = analysis.excludes.former.directory(host);
    for (const auto& entry : entries) {
      if (!isSubdirectory(entry)) continue;
      std::string childHost = hostChild(host, entry.hostName);
      std::string child = subdirectoryPath(analysis, path, entry.name(), childHost);
      if (store::isAliasPath(child, analysis.root))
        aliased.emplace(std::move(child), std::move(childHost));
      else
        subdirectories.emplace_back(std::move(child), std::move(childHost),
                                    quiet || former.excluded(entry.hostName, true));
    }
  }
  std::sort(subdirectories.begin(), subdirectories.end());
  for (const auto& [subPath, subHost, subQuiet] : subdirectories)
    addNewTree(analysis, subPath, subHost, aliased, subQuiet);
}

// A new directory that the rules of the stored analysis left out, itself or inside a directory they
// left out: it was there all along.
bool formerlyLeftOut(const DriveAnalysis& analysis, const std::string& host) {
  return analysis.excludes.former.excludedDirectory(analysis.hostRoot, host);
}

// The second pass from what the first pass saw: the drive's directories are the stored ones reachable
// from the root through the listings, plus the subtrees of the unstored subdirectories of those.
// Valid when every stored path was listed (it is in the drive file) and the stored set is closed under
// parents, so that no stored directory lies inside a new subtree.
bool indexCoversTree(const StoredTreeIndex& t) {
  return t.storedIsClosed && std::all_of(t.flags.begin(), t.flags.end(),
                                         [](std::uint8_t f) { return f & StoredTreeIndex::inDriveFile; });
}

// A stored directory is reached when it is the root or its parent is reached and showed it. The chain up
// to a directory already decided is as long as the tree is deep.
bool isReached(StoredTreeIndex& t, std::uint32_t i, std::vector<std::uint32_t>& chain) {
  constexpr std::uint8_t decided = StoredTreeIndex::reached | StoredTreeIndex::unreached;
  chain.clear();
  while (i != StoredTreeIndex::none && !(t.flags[i] & (decided | StoredTreeIndex::visiting))) {
    t.flags[i] |= StoredTreeIndex::visiting;
    chain.push_back(i);
    i = t.parent[i];
  }
  bool reached = i != StoredTreeIndex::none && (t.flags[i] & StoredTreeIndex::reached);
  for (std::uint32_t j : chain) {
    t.flags[j] &= static_cast<std::uint8_t>(~StoredTreeIndex::visiting);
    t.flags[j] |= reached ? StoredTreeIndex::reached : StoredTreeIndex::unreached;
  }
  return reached;
}

void addNewDirectoriesFromIndex(DriveAnalysis& analysis) {
  StoredTreeIndex& t = analysis.storedTree;
  t.flags[storedIndex(t, pathKey(analysis.root))] |= StoredTreeIndex::reached;
  std::vector<std::uint32_t> chain;
  // Every stored directory marked reached or not; later copies of a path stand for the first.
  for (std::uint32_t i = 0; i < t.stored.size(); ++i) {
    if (i > 0 && t.stored[i] == t.stored[i - 1]) continue;
    isReached(t, i, chain);
  }
  // The new subtrees in ascending order of their tops, with those under an alias that they bring.
  std::set<NewDirectory> roots;
  for (auto& candidate : t.candidates)
    if ((t.flags[candidate.parent] & StoredTreeIndex::reached) && !t.writtenUnstored.count(pathKey(candidate.path)))
      roots.emplace(std::move(candidate.path), std::move(candidate.host));
  std::set<PathKey> added;
  while (!roots.empty()) {
    const NewDirectory root = std::move(roots.extract(roots.begin()).value());
    const PathKey key = pathKey(root.first);
    if (!added.insert(key).second || isStored(t, key) || t.writtenUnstored.count(key)) continue;
    addNewTree(analysis, root.first, root.second, roots, formerlyLeftOut(analysis, root.second));
  }
}

// The second pass as a full scan of the drive: for stored files that are not closed under parents or
// do not agree with each other, and when memory is short.
void addNewDirectoriesByScan(DriveAnalysis& analysis) {
  const StoredTreeIndex& t = analysis.storedTree;
  TDirTreeCollection tree(
      analysis.root, analysis.hostRoot,
      [&](const std::string& parent, const std::string& name, const std::string& host) {
        return subdirectoryPath(analysis, parent, name, host);
      },
      &analysis.excludes.rules);
  std::vector<store::DirEntry> entries;
  for (std::size_t i = 0; i < tree.count(); ++i) {
    const auto& item = tree.at(i);
    const PathKey key = pathKey(item.path);
    if (isStored(t, key) || t.writtenUnstored.count(key)) continue;
    writeNewDirectory(analysis, item.path, item.host, entries, formerlyLeftOut(analysis, item.host));
  }
}

// The count word of a directory entry at the reader's place (after its path), left to be read: its
// value and its length in bytes.
struct CountWord {
  std::uint64_t value;
  std::size_t bytes;
};
std::optional<CountWord> peekCountWord(store::FieldReader& in) {
  const char* p = in.peek(2);
  if (!p) return std::nullopt;
  const std::uint64_t m = store::littleValue(p, 2);
  if (m != 0xFFFF) return CountWord{m, 2};
  if (!(p = in.peek(10))) return std::nullopt;
  return CountWord{store::littleValue(p + 2, 8), 10};
}

// A directory's count word and records, copied as they stand; nothing when they are cut short.
std::optional<std::uint64_t> copyStoredRecords(store::FieldReader& in, std::string& out) {
  const auto count = peekCountWord(in);
  if (!count) return std::nullopt;
  const std::uint64_t m = count->value;
  std::size_t n = count->bytes;  // bytes of the records looked at
  // The bytes at hand: the reader is asked again only for a record that runs past them.
  const char* p = nullptr;
  std::size_t atHand = 0;
  auto have = [&](std::size_t more) {
    if (n + more <= atHand) return true;
    if (!(p = in.peek(n + more))) return false;
    atHand = in.buffered();
    return true;
  };
  for (std::uint64_t k = 0; k < m; ++k) {
    // attribute, time stamp, size (0xFFFFFFFF and 8 more bytes when it does not fit), name
    if (!have(10)) return std::nullopt;
    if (store::littleValue(p + n + 5, 4) == 0xFFFFFFFF) {
      n += 8;
      if (!have(10)) return std::nullopt;
    }
    const auto length = static_cast<unsigned char>(p[n + 9]);
    n += 10;
    if (length == 255 || !have(length)) return std::nullopt;
    n += length;
  }
  return in.copy(n, out) ? std::optional(m) : std::nullopt;
}

// The stored directories in stored order. The drive file's entries are read some directories ahead of
// the comparison, and its large directories some thousand ahead, from where the path list says they
// are; each directory's listing is read and compared with its stored records on the read-ahead
// threads, so that the comparison only writes what they made.
class StoredEntries {
 public:
  // A stored directory's entry as the drive file holds it: its path, and after it its count word and
  // records. One object, shared by the comparison and the job that compares its records.
  struct Stored {
    std::string path;
    std::string records;
    std::optional<RuleChange> rules;  // of its host directory, for the job that compares the records
  };
  struct Entry {
    std::shared_ptr<const Stored> stored;
    std::optional<std::string> host;  // none when the path names no host directory
    ReadAheadPool::Handle listing;    // when there is a host directory; compared with the records
    std::uint64_t count = 0;          // of the records
    bool excluded = false;    // the exclude rules leave it out: not read, not compared, not stored
    bool storable = true;     // a path the analysis could have stored; else the drive file is damaged
  };

  // For a sealed drive the reading in stored order is also the check of the drive file: read up to its
  // end, it must give the seal's digest before the last directory is handed on.
  StoredEntries(const DriveAnalysis& analysis, ReadAheadPool& pool, const HostPaths& hosts, std::uint16_t count,
                std::uint64_t length)
      : analysis_(analysis),
        pool_(pool),
        hosts_(hosts),
        count_(count),
        length_(length),
        digest_(drivefile::countOffset),
        in_(analysis.files.driveFile, 1 << 20, analysis.seal ? &digest_ : nullptr) {
    in_.seek(drivefile::firstEntryOffset);
  }

  // Asks for the first directories, before the first is wanted.
  void askAhead() { topUp(); }
  // The large directories of the path list, asked for ahead from here on.
  void askForLarge(std::vector<LargeDirectory> large) {
    large_ = std::move(large);
    if (!large_.empty()) largeIn_.emplace(analysis_.files.driveFile, 64 * 1024);
    askForLarge();
  }

  // The next stored directory; false after the last. A damaged entry ends the run when it is reached,
  // after every directory before it.
  bool next(Entry& entry) {
    topUp();
    if (ahead_.empty()) {
      if (damaged_) damagedDriveFile(analysis_);
      if (analysis_.seal && (!in_.readToEnd() || digest_.value() != analysis_.seal->driveFileDigest))
        damagedDriveFile(analysis_);
      return false;
    }
    entry = std::move(ahead_.front());
    ahead_.pop_front();
    records_ -= entry.count;
    return true;
  }

 private:
  // At most this many directories ahead, and while one is ahead no more than this many stored records:
  // a run of large directories must not hold many large listings at once. Directories are asked for in
  // batches, once the ahead has fallen to three quarters of either bound.
  static constexpr std::size_t window = 1024;
  static constexpr std::uint64_t recordWindow = 64 * 1024;
  // Large directories are asked for this many directories ahead, with at most so many stored records
  // among those asked for and not yet reached.
  static constexpr std::uint64_t largeAhead = 8192;
  static constexpr std::uint64_t largeRecordWindow = 64 * 1024;

  // A stored directory asked for before the comparison has read up to it.
  struct Early {
    std::uint64_t position;
    std::uint64_t count;
    ReadAheadPool::Handle listing;
  };

  bool more() {
    if (damaged_ || !in_.good()) return false;
    if (count_ != saturatedCount) return read_ < count_;
    return in_.offset() + 1 < length_;
  }

  ReadAheadPool::OrderedJob compareJob(std::string host, std::shared_ptr<Stored> stored, std::uint64_t count) const {
    stored->rules = ruleChangeOf(analysis_, host);
    const Stored* s = stored.get();  // kept by the job
    return {std::move(host),
            [s](Listing& listing, const SortedFiles& files) {
              if (!listing.ok) return true;
              listing.changes = compareRecords(files, s->records, s->path, s->rules ? &*s->rules : nullptr);
              return !listing.changes.unchanged;
            },
            count >= largeDirectory, std::move(stored)};
  }

  bool leftOut(const std::string& host) { return excluded_(host); }

  // The large directories of the path list some thousand directories ahead, read from where it says
  // their entries are. One that is not there as the path list says is left to be asked for in turn;
  // after a few of those the path list's places are not trusted any more.
  void askForLarge() {
    std::vector<ReadAheadPool::OrderedJob> jobs;
    const std::size_t first = early_.size();
    while (nextLarge_ < large_.size() && large_[nextLarge_].index < read_ + largeAhead &&
           earlyRecords_ < largeRecordWindow && misplaced_ < misplacedLimit) {
      const LargeDirectory& large = large_[nextLarge_++];
      // Asked for in turn already, or not after the place asked for last: not an entry's place.
      if (large.index < read_ || large.position < in_.offset() || large.position <= lastAsked_) continue;
      lastAsked_ = large.position;
      bool excluded = false;
      if (auto job = earlyJob(large, excluded)) {
        jobs.push_back(std::move(*job));
        early_.push_back({large.position, large.files, nullptr});
        earlyRecords_ += large.files;
      } else if (!excluded) {
        ++misplaced_;
      }
    }
    auto handles = pool_.inOrder(std::move(jobs));
    for (std::size_t i = first; i < early_.size(); ++i) early_[i].listing = std::move(handles[i - first]);
  }

  // The job for the entry at the large directory's place, when it has the file count the path list
  // gives it (looked at before its records are read).
  std::optional<ReadAheadPool::OrderedJob> earlyJob(const LargeDirectory& large, bool& excluded) {
    largeIn_->seek(large.position);
    auto stored = std::make_shared<Stored>();
    if (!largeIn_->getString(stored->path)) return std::nullopt;
    const auto count = peekCountWord(*largeIn_);
    if (!count || count->value != large.files) return std::nullopt;
    if (copyStoredRecords(*largeIn_, stored->records) != large.files) return std::nullopt;
    auto host = hosts_(withoutTrailingBackslash(stored->path));
    if (!host) return std::nullopt;
    if ((excluded = leftOut(*host))) return std::nullopt;
    return compareJob(std::move(*host), std::move(stored), large.files);
  }

  // The listing asked for early for the entry at this position of the drive file, if any.
  ReadAheadPool::Handle takeEarly(std::uint64_t position) {
    while (!early_.empty() && early_.front().position <= position) {
      Early e = std::move(early_.front());
      early_.pop_front();
      earlyRecords_ -= e.count;
      if (e.position == position) return std::move(e.listing);
    }
    return nullptr;
  }

  void topUp() {
    if (!ahead_.empty() && (ahead_.size() > window / 4 * 3 || records_ > recordWindow / 4 * 3)) return;
    const std::size_t first = ahead_.size();
    std::vector<ReadAheadPool::OrderedJob> jobs;
    while (ahead_.size() < window && (ahead_.empty() || records_ < recordWindow) && more()) {
      const std::uint64_t position = in_.offset();
      auto stored = std::make_shared<Stored>();
      auto m = in_.getString(stored->path) ? copyStoredRecords(in_, stored->records) : std::nullopt;
      if (!m) {
        damaged_ = true;
        break;
      }
      ++read_;
      std::optional<std::string> host;
      const bool storable = paths_.next(stored->path, host);
      const bool excluded = host && leftOut(*host);
      ReadAheadPool::Handle early;
      if (!early_.empty()) early = takeEarly(position);
      if (host && !early && !excluded) jobs.push_back(compareJob(*host, stored, *m));
      ahead_.push_back({std::move(stored), std::move(host), std::move(early), *m, excluded, storable});
      records_ += *m;
    }
    auto handles = pool_.inOrder(std::move(jobs));
    auto handle = handles.begin();
    for (std::size_t i = first; i < ahead_.size(); ++i)
      if (ahead_[i].host && !ahead_[i].excluded && !ahead_[i].listing)
        ahead_[i].listing = std::move(*handle++);
    askForLarge();
  }

  const DriveAnalysis& analysis_;
  ExcludedDirectories excluded_{analysis_.excludes.rules, analysis_.hostRoot};
  ReadAheadPool& pool_;
  const HostPaths& hosts_;
  StoredPathWalk paths_{hosts_, analysis_.root};
  std::uint16_t count_;
  std::uint64_t length_;
  store::FileDigest digest_;
  store::FieldReader in_;
  std::deque<Entry> ahead_;
  std::uint64_t read_ = 0;
  std::uint64_t records_ = 0;  // stored records of the directories ahead
  bool damaged_ = false;
  std::vector<LargeDirectory> large_;  // in the path list's order
  std::size_t nextLarge_ = 0;
  std::optional<store::FieldReader> largeIn_;  // reads at the positions of the large directories
  std::deque<Early> early_;  // in the order of their positions
  std::uint64_t earlyRecords_ = 0;
  std::uint64_t lastAsked_ = 0;  // the place asked for last
  int misplaced_ = 0;            // large directories not where the path list says
  static constexpr int misplacedLimit = 8;
};

}  // namespace

namespace {

// What pass one does with a stored directory.
enum class StoredDirectory { compare, gone, carry };

// A stored directory is gone only when it is not there and nothing hides it. One that cannot be read
// or searched, or that is covered by another file system (a mount over it, or over a directory above
// it), may be unchanged: its stored entry is carried over as it stands.
StoredDirectory judge(const DriveAnalysis& analysis, const std::optional<std::string>& host,
                      const std::optional<Listing>& listing) {
  if (!host || !listing) return StoredDirectory::gone;
  if (listing->ok)
    return listing->info.incomplete || listing->info.device != analysis.rootDevice ? StoredDirectory::carry
                                                                                    : StoredDirectory::compare;
  const int error = listing->info.error;
  if (error != ENOENT && error != ENOTDIR && error != ELOOP) return StoredDirectory::carry;
  return store::hiddenFromTree(*host, analysis.hostRoot, analysis.rootDevice) ? StoredDirectory::carry
                                                                              : StoredDirectory::gone;
}

// The stored records of one directory, read and not compared.
void readStoredRecords(const DriveAnalysis& analysis, std::string_view bytes, FileCollection* into) {
  StoredRecords stored(bytes);
  auto m = stored.count();
  if (!m) damagedDriveFile(analysis);
  for (std::uint64_t k = 0; k < *m; ++k) {
    auto record = stored.next();
    if (!record) damagedDriveFile(analysis);
    if (into) into->add(FileRecord{record->attribute, record->timestamp, record->size, std::string(record->name)});
  }
  if (into) into->seal();
}

}  // namespace

std::optional<std::string> describeChange(const FileView& current, const FileView& stored,
                                          const std::string& path) {
  // Tools that keep time stamps (cp -p, rsync -t, tar) and two writes within one 2-second stamp change
  // a size under an unchanged stamp: a change all the same, or it would be stored unlogged.
  if (current.timestamp == stored.timestamp && current.size == stored.size) return std::nullopt;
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

namespace {

// compareRecords for a FileCollection or the SortedFiles of a listing.
template <typename Files>
DirectoryChanges compareFiles(const Files& files, std::string_view storedBytes, const std::string& path,
                              const RuleChange* rules) {
  DirectoryChanges changes;
  // Whether the rules leave out a file of this directory, by its stored name.
  std::optional<ExcludeRules::Directory> now, before;
  auto leftOutBy = [&](const ExcludeRules* by, std::optional<ExcludeRules::Directory>& here,
                       std::string_view name) {
    if (!rules || !by || by->empty()) return false;
    if (!here) here = by->directory(rules->hostDirectory);
    auto host = store::hostNameOf(name);
    return host && here->excluded(*host, false);
  };
  auto add = [&](const std::string& line, changelog::ChangeTag tag, std::uint64_t size) {
    changes.lines += line;
    changes.sizes.push_back(size);
    countChange(changes.counts, tag);
  };
  StoredRecords stored(storedBytes);
  auto m = stored.count();
  if (!m) {
    changes.damaged = true;
    return changes;
  }
  std::array<std::byte, 256> matchedRoom;  // most directories' marks, without a block of the heap
  std::pmr::monotonic_buffer_resource matchedArena(matchedRoom.data(), matchedRoom.size());
  std::pmr::vector<bool> matched(files.count(), false, &matchedArena);
  // Whether the stored records are those the files encode to, byte for byte: the same files in the same
  // order, each with its attribute, time stamp and size.
  bool same = files.count() == *m;
  // Stored records are in name order, as the files are: a stored file still there is most often the one
  // after the file matched last.
  std::size_t after = 0;
  for (std::uint64_t k = 0; k < *m; ++k) {
    const auto record = stored.next(false);
    if (!record) {
      changes.damaged = true;
      return changes;
    }
    changes.storedBytes += static_cast<std::int64_t>(record->size);
    std::size_t index = after;
    const bool found = (index < files.count() && files.at(index).name == record->name) || files.search(record->name, index);
    // A name found is one the analysis made; one not found must still be one it could have made.
    if (!found && !store::isStoredName(record->name)) {
      changes.damaged = true;
      return changes;
    }
    if (found) after = index + 1;
    if (found && !matched[index]) {
      matched[index] = true;
      const FileView current = files.at(index);
      same = same && index == k && current.attribute == record->attribute && current.timestamp == record->timestamp &&
             current.size == record->size && record->canonical;
      if (current.timestamp == record->timestamp && current.size == record->size) continue;
      if (auto line = describeChange(current, FileView(record->attribute, record->timestamp, record->size, record->name), path))
        add(*line, current.size != record->size ? changelog::tagBytes : changelog::tagTimeChanged, current.size);
    } else if (leftOutBy(rules ? rules->now : nullptr, now, record->name)) {
      same = false;
      --changes.quietFiles;
      changes.quietBytes -= static_cast<std::int64_t>(record->size);
    } else {
      same = false;
      add(changeLine(record->attribute, path, record->name, changelog::tagAbsent) + '\n',
          changelog::tagAbsent, record->size);
    }
  }
  changes.storedFiles = static_cast<std::int64_t>(*m);
  changes.unchanged = same;
  for (std::size_t k = 0; k < files.count(); ++k) {
    if (matched[k]) continue;
    const FileView file = files.at(k);
    if (leftOutBy(rules ? rules->before : nullptr, before, file.name)) {
      ++changes.quietFiles;
      changes.quietBytes += static_cast<std::int64_t>(file.size);
    } else {
      add(changeLine(file.attribute, path, file.name, changelog::tagNew) + '\n', changelog::tagNew, file.size);
    }
  }
  return changes;
}

}  // namespace

DirectoryChanges compareRecords(const FileCollection& files, std::string_view storedBytes, const std::string& path,
                                const RuleChange* rules) {
  return compareFiles(files, storedBytes, path, rules);
}

DirectoryChanges compareRecords(const SortedFiles& files, std::string_view storedBytes, const std::string& path,
                                const RuleChange* rules) {
  return compareFiles(files, storedBytes, path, rules);
}

bool compareStoredTree(DriveAnalysis& analysis) {
  std::ifstream in(analysis.files.driveFile, std::ios::binary);
  if (in) in.peek();
  if (!in || in.bad()) fatalError(" 643 ");
  store::getWord(in);
  auto className = store::getString(in);
  if (!className) damagedDriveFile(analysis);
  // Not a drive file: a first analysis, unless the seal says a drive file was stored here.
  if (*className != drivefile::className) {
    if (analysis.seal) damagedDriveFile(analysis);
    return false;
  }
  auto count = store::getWord(in);
  store::getWord(in);
  store::getWord(in);
  if (!count || !in) damagedDriveFile(analysis);
  in.close();
  // A saturated count: the entries run up to the closing mark, the last byte of the file.
  const std::uint64_t length = store::fileSize(analysis.files.driveFile).value_or(0);
  if (!analysis.readAhead) analysis.readAhead = std::make_unique<ReadAheadPool>(0, &analysis.excludes.rules);
  const HostPaths hosts(analysis.root, analysis.aliases);
  StoredEntries stored(analysis, *analysis.readAhead, hosts, *count, length);
  // The first directories are read while the path list is counted, checked and indexed: what is made
  // of them is used only once it has passed.
  stored.askAhead();
  std::size_t storedPaths = 0;
  stored.askForLarge(countStoredPaths(analysis, storedPaths));
  indexStoredPaths(analysis, storedPaths);
  FileCollection files;
  const FileCollection none;
  StoredEntries::Entry entry;
  std::string childRoom;  // for noteListed
  while (stored.next(entry)) {
    const std::string& path = entry.stored->path;
    const std::string& records = entry.stored->records;
    if (!entry.storable) damagedDriveFile(analysis);
    std::uint32_t index;
    const bool first = noteInDriveFile(analysis.storedTree, pathKey(path), index);
    // Left out by the rules: its entries leave the drive file without a line (and without growth).
    if (entry.excluded) {
      readStoredRecords(analysis, records, nullptr);
      continue;
    }
    std::optional<Listing> listing;
    if (entry.host) listing = analysis.readAhead->take(entry.listing);
    if (!first) {
      readStoredRecords(analysis, records, nullptr);
      continue;
    }
    // An alias with no table to say what it stands for: the table was lost, and the directory is not
    // gone for that.
    if (analysis.adoptAliases && store::isAliasPath(path, analysis.root) && (!listing || !listing->ok))
      fatalError(" 649 ");
    switch (judge(analysis, entry.host, listing)) {
      case StoredDirectory::gone: {
        const auto rules = entry.host ? ruleChangeOf(analysis, *entry.host) : std::nullopt;
        applyChanges(analysis, path, compareRecords(none, records, path, rules ? &*rules : nullptr));
        continue;
      }
      case StoredDirectory::carry:
        readStoredRecords(analysis, records, &files);
        analysis.growth.removeStored(path, files);  // carried over as stored: no growth
        writeDirectoryEntry(analysis, files, path);
        ++analysis.pathsSkipped;
        files.freeAll();
        continue;
      case StoredDirectory::compare:
        break;
    }
    analysis.countLeftOut(listing->leftOut);
    if (store::memoryLow()) {
      takeFiles(listing->entries, files);
      writeDirectoryEntry(analysis, files, path);
      const auto rules = ruleChangeOf(analysis, *entry.host);
      applyChanges(analysis, path, compareRecords(files, records, path, rules ? &*rules : nullptr));
    } else {
      const DirectoryChanges& changes = listing->changes;
      const FilesView written = changes.unchanged ? storedFilesOf(records, changes) : FilesView(listing->encoded);
      writeDirectoryEntry(analysis, written, path, growthBaseFiles(changes), growthBaseBytes(changes));
      logChanges(analysis, changes);
    }
    noteListed(analysis, index, path, *entry.host, *listing, childRoom);
    analysis.readAhead->discard(std::move(*listing));
    files.freeAll();
  }
  return true;
}

void addNewDirectories(DriveAnalysis& analysis) {
  StoredTreeIndex& t = analysis.storedTree;
  if (t.pathListFault) damagedPathList(analysis, t.pathListFault);
  if (indexCoversTree(t) && !store::memoryLow())
    addNewDirectoriesFromIndex(analysis);
  else
    addNewDirectoriesByScan(analysis);
  t = StoredTreeIndex{};
}

}  // namespace mura

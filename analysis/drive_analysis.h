#pragma once
// The state of one drive's analysis run, made afresh for every drive and passed to every step.
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "analysis/directory_changes.h"
#include "analysis/directory_listing.h"
#include "analysis/drive_excludes.h"
#include "analysis/growth_accumulator.h"
#include "analysis/output_file.h"
#include "analysis/path_key.h"
#include "analysis/read_ahead.h"
#include "store/change_size_file.h"
#include "store/drive_commit.h"
#include "store/drive_file_format.h"
#include "store/file_digest.h"
#include "store/notices.h"
#include "store/path_aliases.h"
#include "store/path_list_format.h"
#include "store/tree_seal.h"

namespace mura {

// What the first comparison pass learns for the second, a few bytes per stored directory: the stored
// path set read from the path list and, per stored directory, which listed stored directory showed it
// as a subdirectory. The unstored subdirectories found are the only paths kept as strings.
struct StoredTreeIndex {
  static constexpr std::uint32_t none = 0xFFFFFFFF;
  enum Flag : std::uint8_t {
    inDriveFile = 1, listed = 2, reached = 4, unreached = 8, visiting = 16,
    written = 32,  // its entry is in the new drive file: a second copy in the stored one is passed over
  };
  struct Candidate {
    std::uint32_t parent;  // the stored directory whose listing showed it
    std::string path;      // DOS path with trailing backslash
    std::string host;
  };
  std::vector<PathKey> stored;        // every path of the stored path list, sorted
  // Where each key of stored first is, by the key's low bits (open addressing; none: empty): a look-up
  // per directory and per subdirectory, which a binary search over scattered keys makes slow.
  std::vector<std::uint32_t> slots;
  std::vector<std::uint32_t> parent;  // per stored path: the listed stored directory it is a child of
  std::vector<std::uint8_t> flags;    // per stored path
  std::vector<Candidate> candidates;
  std::set<PathKey> writtenUnstored;  // entries of the first pass that the path list does not know
  bool storedIsClosed = false;          // the root and the parent of every stored path are stored
  const char* pathListFault = nullptr;  // the fatal text the path list gave, raised at its turn
};

struct DriveAnalysis {
  std::uint16_t recordCount = 0;  // read from the log's head
  bool errorFlag = false;         // memory ran out during the first-analysis walk
  std::string root;               // "C:\"
  std::string hostRoot;           // the tree the drive letter maps to
  std::uint64_t rootDevice = 0;   // the file system of hostRoot
  store::DriveFiles files;
  store::CommitPlan plan;
  OutputFile record;        // the record's lines, until the commit appends them to the log
  OutputFile newDriveFile;  // MURAX.__S
  OutputFile newPathList;   // MURAX.$$P
  // The seal the stored drive file and path list must match as they are read (none: not sealed yet),
  // and what the new ones' seal is made of.
  std::optional<store::TreeSeal> seal;
  store::FileDigest newDriveFileDigest{drivefile::countOffset};
  store::FileDigest newPathListDigest{pathlist::countOffset};
  std::string rootIdentity;  // as the drive's root file records it after the commit
  // The directory entries written to the new drive file and path list: the count words and the record
  // say the same, also when the tree changed while it was walked.
  std::int64_t directoryCount = 0;
  std::int64_t fileCount = 0;
  // Directories that cannot be read (or are covered by another file system) whose stored entries are
  // carried over unchanged.
  // And the directories the exclude rules leave out; filesSkipped: the files they leave out. Both are
  // counted where the walk meets them, in the directories it reads, so every walk counts alike.
  std::int64_t pathsSkipped = 0;
  std::int64_t filesSkipped = 0;
  DriveExcludes excludes;
  ChangeCounts changes;           // the change lines of the record, by kind
  std::int64_t recordTime = 0;    // calendar seconds of the record's "</d>" line
  GrowthAccumulator growth;       // per-directory changes, while the drive is compared
  std::vector<store::ChangeSize> changeSizes;  // per change line: its place in the record, its file's size
  std::unique_ptr<ProgressScope> progress;
  std::unique_ptr<ReadAheadPool> readAhead;
  StoredTreeIndex storedTree;
  // The stored aliases of long directory paths and those this run makes.
  store::PathAliases aliases;
  // The stored tree was made before long directory paths had aliases: the directories it left out are
  // stored now without change lines.
  bool adoptAliases = false;

  std::ostream& log() { return record.stream(); }
  void countLeftOut(const std::vector<store::DirEntry>& leftOut) {
    const LeftOutCounts counts = mura::countLeftOut(leftOut);
    filesSkipped += counts.files;
    pathsSkipped += counts.directories;
  }
};

}  // namespace mura

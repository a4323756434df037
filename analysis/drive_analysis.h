#pragma once
// The state of one drive's analysis run, made afresh for every drive and passed to every step.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "analysis/output_file.h"
#include "analysis/path_key.h"
#include "analysis/read_ahead.h"
#include "store/drive_commit.h"
#include "store/notices.h"

namespace mura {

// What the first comparison pass learns for the second: the stored directories it listed, their
// subdirectories, and the stored path set read from the path list.
struct StoredTreeIndex {
  struct Listed {
    PathKey key;
    std::uint32_t firstChild = 0, childCount = 0;          // stored subdirectories, in `children`
    std::uint32_t firstCandidate = 0, candidateCount = 0;  // unstored ones, in `candidates`
    std::uint32_t skipped = 0;                             // paths too long to store
  };
  struct Candidate {
    std::string path;  // DOS path with trailing backslash
    std::string host;
  };
  std::vector<Listed> listed;
  std::vector<PathKey> children;
  std::vector<Candidate> candidates;
  std::vector<PathKey> inDriveFile;     // every path of the stored drive file
  std::vector<PathKey> stored;          // every path of the stored path list, sorted
  bool storedIsClosed = false;          // the root and the parent of every stored path are stored
  const char* pathListFault = nullptr;  // the fatal text the path list gave, raised at its turn
};

struct DriveAnalysis {
  std::uint16_t recordCount = 0;  // read from the log's head
  bool errorFlag = false;         // memory ran out during the first-analysis walk
  std::string root;               // "C:\"
  std::string hostRoot;           // the tree the drive letter maps to
  store::DriveFiles files;
  store::CommitPlan plan;
  OutputFile record;        // the record's lines, until the commit appends them to the log
  OutputFile newDriveFile;  // MURAX.__S
  OutputFile newPathList;   // MURAX.$$P
  std::int64_t directoryCount = 0;
  std::int64_t fileCount = 0;
  std::int64_t pathsSkipped = 0;  // directories left out because their path cannot be stored
  std::unique_ptr<ProgressScope> progress;
  std::unique_ptr<ReadAheadPool> readAhead;
  StoredTreeIndex storedTree;

  std::ostream& log() { return record.stream(); }
};

}  // namespace mura

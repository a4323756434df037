#pragma once
// The one way to read a drive's stored change log and the path list beside it. The constructor
// validates both heads (every failure ends the program through fatalError); the record index is
// built on first use, from the record index file when it is current, else by one scan of the log.
//
// Names beside the log: the extension after the last "." of the log's file name is replaced by
// LRC (record index), LRW (wide record index) and PTH (path list), in lower case when the log's
// extension holds a lower-case letter (murac.log -> murac.lrc), else in upper case (MURAC.LOG ->
// MURAC.LRC). A scan writes both record indexes (the narrow one only where its fields hold every
// value); a later open loads the wide one when it is current and whole, else it scans again.
//
// Fatal texts:
//   "QLR ctr 010"    the log's file name has no "."
//   " QLR 001"       the path list cannot be opened
//   " QLR path 003"  the path list's signature is not "MURA Path" or its head is cut short
//   " QLR log 010 "  the log cannot be opened
//   " QLR log 030"   the log's signature is not "MURA Log", or the log is shorter than its head
//   " lr 010"        no memory for the index
//   "Corrupt log! For best results, erase it"
//                    the body holds more records than the head's count; the count was rewritten first,
//                    so the next open reads the log normally
#include <cstdint>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "reports/log_lines.h"
#include "reports/path_summary_entry.h"
#include "reports/record_header.h"
#include "reports/record_index.h"
#include "reports/text_lines.h"
#include "store/path_aliases.h"

namespace mura {

// The name of a file beside a log by the rule above ("PTH", "LRC", "FIL"); empty when the log's file
// name has no ".".
std::string fileBesideLog(const std::string& logPath, const char* upperExtension);

// Records first up to (not including) end; the default is the whole log.
struct RecordRange {
  unsigned first = 0;
  unsigned end = std::numeric_limits<unsigned>::max();
};

class LogReader {
 public:
  // Finishes or discards an interrupted analysis of the log's drive first.
  explicit LogReader(const std::string& logPath);

  const std::string& logName() const { return logName_; }
  const std::string& indexName() const { return indexName_; }
  const std::string& wideIndexName() const { return wideIndexName_; }
  const std::string& pathListName() const { return pathListName_; }
  // The growth file beside the log (extension GRW, cased as the others); it may be missing.
  const std::string& growthName() const { return growthName_; }
  // The size file beside the log (SIZ, cased as the others); it may be missing.
  const std::string& sizesName() const { return sizesName_; }
  // The drive file beside the log (FIL), named by the same rule.
  const std::string& driveFileName() const { return driveFileName_; }
  // The head's count. 65535 means "this many or more": the index then holds every record of the body.
  unsigned recordCount() const { return recordCount_; }
  // The path list head's count; 65535 means "this many or more": entries are then read to the end.
  std::uint64_t pathCount() const { return pathCount_; }
  std::int64_t logSize() const { return logSize_; }
  // The alias table of long directory paths beside the log (reports/log_aliases.h), read once.
  const store::PathAliases& aliases();

  // Builds the index again, from the wide record index file when it is current, else by a scan.
  void buildIndex();
  // The index, built when needed: recordCount() entries (entries past the body's last record are
  // all zeros), or more for a saturated count.
  const std::vector<RecordIndexEntry>& index();
  // True when the index in hand came from the wide record index file (not from a scan).
  bool indexFromFile() const { return indexFromFile_; }
  // The records the body holds: the index's entries less the all-zero ones of a head count above them.
  unsigned recordsHeld();
  // True when the log as opened ends inside its last record: every record ends with its files line.
  bool lastRecordCut();
  // The first record (0 is the first) a number of which does not read whole, if any.
  std::optional<unsigned> firstDamagedRecord();

  // Clears the log stream's state and positions it at the first byte after the head.
  void rewindBody();
  // The next directory entry of the path list; false after the last (or at a damaged entry).
  bool readPathRecord(PathSummaryEntry& e);

  // Record extraction for the browser: the record's formatted change lines go to out (each cut at
  // a CR, ended by lineEnd, a path below an alias expanded) and its totals are returned. A number
  // at or beyond recordCount() reads the last record. None when memory runs short (after the
  // low-memory warning) or when the record's stored offset holds no date line.
  std::unique_ptr<RecordHeader> readRecord(unsigned recordNumber, std::ostream& out, LineEnd lineEnd);
  // The graph series of series_format.h to a binary stream.
  void writeSeries(int series, std::ostream& out);
  // One logged change: the record (0 is the first) and its time, the change line and its place.
  struct FileChange {
    unsigned record = 0;
    std::int64_t time = 0;
    loglines::ChangeLine change;  // views into a line that lives only during the visit
    std::int64_t offset = 0;      // of the line in the log
  };
  // Every change line of one record (0 is the first), in log order.
  void forEachChangeIn(unsigned recordNumber, const std::function<void(const FileChange&)>& visit);
  // Every change line whose whole path is path ("\dir\name", as stored), in log order, of the
  // records in range, as the log was when it was opened. The body of those records is searched for
  // the path in large blocks; only the lines that hold it are parsed, and the index gives each its
  // record (lines before the first record count as record 0, dated 0).
  void forEachChangeOf(const std::string& path, const std::function<void(const FileChange&)>& visit,
                       RecordRange range = {});
  // The history of one file as text: path (expanded when it is below an alias), heading, and a line per change of that file (of the
  // records in range that keep accepts, when given). Returns the number of changes of the file in
  // the records of the range.
  std::uint64_t writeFileHistory(std::ostream& out, LineEnd lineEnd, const std::string& path,
                                 const std::function<bool(unsigned record)>& keep = {},
                                 RecordRange range = {});

  // For the printout: the log stream, and where record n ends (the next record's offset, or the
  // log's size for the last real record).
  std::ifstream& logStream() { return logStream_; }
  std::int64_t recordEnd(unsigned recordNumber);

 private:
  void scanLog();
  bool loadIndexFile();
  void saveIndexFiles();
  [[noreturn]] void repairCount(std::uint64_t records);
  bool commitUnderway() const;

  std::string logName_;
  std::string indexName_;
  std::string wideIndexName_;
  std::string pathListName_;
  std::string growthName_;
  std::string sizesName_;
  std::optional<store::PathAliases> aliases_;
  std::string driveFileName_;
  std::uint64_t pathCount_ = 0;
  unsigned recordCount_ = 0;
  std::int64_t logSize_ = 0;
  std::ifstream pathStream_;
  std::ifstream logStream_;
  std::vector<RecordIndexEntry> index_;
  bool indexBuilt_ = false;
  bool indexFromFile_ = false;
  std::uint64_t pathsRead_ = 0;
  bool pathsEnded_ = false;
};

}  // namespace mura

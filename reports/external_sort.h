#pragma once
// The external sort: orders the lines of a text file into another text file with bounded memory.
// It cuts the input into runs that fit its slot block, sorts each run in memory, writes the runs to
// a merge file of its own named after "$$$mrg.tmp" in the current directory and merges them with a heap
// into the output (when there are more runs than the block can serve at once, groups of runs are merged
// first through a second one, after "$$$mrg2.tmp"). Both files are deleted before sort() returns, and
// before a fatal stop.
//
// Records: the input's lines, without the line end (LF, or CR LF); empty lines are dropped. A record
// holds up to maxRecordLength bytes, room for the longest change line the analysis writes; a longer
// one stops with "Record too long". The output's lines end with the caller's line end (text_lines.h).
//
// Order: the key of a record is its text from the (keyColumn+1)-th byte on, or its whole text when it
// has keyColumn bytes or fewer. Keys are compared byte by byte as unsigned values, a prefix first
// (the same rule in the run sort and in the merge). Order 'D' sorts descending, any other ascending.
// Records with equal keys keep their input order.
//
// Memory: the slot block (blockBytes of record text and slotCount records per run) and the run
// table; not the input's size.
//
// Fatal texts: the input's name (cannot be opened), the output's name (cannot be created),
// "Insufficient memory" (no slot block of 2 slots), "$$$mrg.tmp" (the merge file cannot be created or
// read back), "Record too long", "File too large!" (no memory left for the run table).
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "reports/offset_table.h"
#include "reports/text_lines.h"
#include "store/temporary_file.h"

namespace mura {

inline constexpr std::size_t sortSlotSize = 1024;
inline constexpr std::size_t maxRecordLength = sortSlotSize - 2;  // and its line end

struct SortLimits {
  std::size_t slotCount = 64 * 1024;         // records per run
  std::size_t blockBytes = 4 * 1024 * 1024;  // record text per run
};

class ExternalSorter {
 public:
  ExternalSorter(const std::string& outputName, const std::string& inputName, int keyColumn, char order,
                 LineEnd lineEnd, SortLimits limits = {});
  ~ExternalSorter();
  ExternalSorter(const ExternalSorter&) = delete;
  ExternalSorter& operator=(const ExternalSorter&) = delete;

  // Sorts the input into the output: 1 when it ran, 0 when the sorter is not ready.
  int sort();
  // Runs formed by the last sort (1 when the input fit the block and was sorted in memory).
  std::size_t runCount() const { return runs_; }

 private:
  struct Slot {
    std::uint32_t offset;
    std::uint32_t length;
  };
  class RunReader;

  bool before(std::string_view a, std::string_view b) const;
  void sortSlots();
  void writeSlots(std::ostream& out, std::string_view lineEnd);
  void writeRun(std::ofstream& merge);
  void mergeRuns(std::ifstream& from, const OffsetTable& runs, std::size_t first, std::size_t last,
                 std::ostream& to, std::string_view lineEnd);
  void mergeAll();
  [[noreturn]] void fail(const char* text);

  std::ifstream input_;
  std::ofstream output_;
  std::int64_t inputSize_ = 0;
  std::size_t keyColumn_;
  bool descending_;
  std::string_view outputEnd_;
  std::unique_ptr<char[]> block_;
  std::size_t blockBytes_ = 0;
  std::vector<Slot> slots_;
  std::size_t slotCount_ = 0;
  std::size_t used_ = 0;
  OffsetTable runStarts_{16, 16};
  std::size_t runs_ = 0;
  bool ready_ = false;
  store::TemporaryFile merge_;
  store::TemporaryFile secondMerge_;
};

}  // namespace mura

/*
 * Sorts a text file of any length with a fixed block of memory. sort() packs lines into the block
 * and notes each as a slot; when block or slots are full, writeRun sorts them and appends them to
 * the merge file. If nothing was spilled, the slots go straight to the output; otherwise mergeAll
 * reuses the same block as read windows and merges the runs, in several passes if needed. Ties are
 * settled by input position in every stage, which keeps the whole sort stable.
 */
#include "reports/external_sort.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <queue>

#include "reports/line_source.h"
#include "reports/text_lines.h"
#include "store/notices.h"

namespace mura {

namespace {

constexpr char mergeName[] = "$$$mrg.tmp";
constexpr char secondMergeName[] = "$$$mrg2.tmp";
constexpr std::string_view mergeLineEnd = lineEndBytes(LineEnd::lf);
constexpr std::size_t outputChunk = 64 * 1024;
// Each run read in a merge gets at least this much of the block.
constexpr std::size_t minimumRunBuffer = 2 * sortSlotSize;

// Buffered writes, so that a record costs no stream call of its own.
class ChunkWriter {
 public:
  // The reserve covers a full chunk plus one more record, so the text does not grow while it
  // fills.
  explicit ChunkWriter(std::ostream& out) : out_(out) { text_.reserve(outputChunk + sortSlotSize); }
  // The rest is written when the writer goes out of scope. Callers that ask for tellp() afterwards
  // depend on that: with text still held back, the run offsets would be too small.
  ~ChunkWriter() { flush(); }
  void line(std::string_view record, std::string_view end) {
    text_.append(record).append(end);
    if (text_.size() >= outputChunk) flush();
  }
  void flush() {
    out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
    text_.clear();
  }

 private:
  std::ostream& out_;
  std::string text_;
};

}  // namespace

// One run of a merge file, read through its own window of the slot block.
class ExternalSorter::RunReader {
 public:
  RunReader(std::ifstream& file, std::int64_t start, std::int64_t end, char* buffer, std::size_t capacity)
      : file_(file), position_(start), end_(end), buffer_(buffer), capacity_(capacity) {}

  // The next record, valid until the next call; false at the run's end.
  bool next(std::string_view& record) {
    // Hands out records from the window while a full one is there, and refills it otherwise. A
    // record may straddle two reads, so its first part is kept and the search starts again after
    // the refill. The window must hold the longest record with its line end, or no refill could
    // ever complete it.
    for (;;) {
      const void* lf = std::memchr(buffer_ + begin_, '\n', filled_ - begin_);
      if (lf) {
        const auto at = static_cast<std::size_t>(static_cast<const char*>(lf) - buffer_);
        record = std::string_view(buffer_ + begin_, at - begin_);
        begin_ = at + 1;
        return true;
      }
      if (position_ >= end_) return false;
      // Moving the unread tail to the front makes room behind it, and invalidates the record
      // handed out before.
      std::memmove(buffer_, buffer_ + begin_, filled_ - begin_);
      filled_ -= begin_;
      begin_ = 0;
      const auto want = static_cast<std::streamsize>(
          std::min<std::int64_t>(static_cast<std::int64_t>(capacity_ - filled_), end_ - position_));
      // All readers of a merge share one stream, so each must seek to its own position before it
      // reads, and clear any end-of-file state first.
      file_.clear();
      file_.seekg(position_);
      file_.read(buffer_ + filled_, want);
      if (file_.gcount() != want) return false;  // a merge file cut short: its run ends here
      filled_ += static_cast<std::size_t>(want);
      position_ += want;
    }
  }

 private:
  std::ifstream& file_;
  std::int64_t position_, end_;
  char* buffer_;
  std::size_t capacity_;
  // The unread bytes are those from begin_ up to filled_; position_ is the file offset of the
  // first byte not yet in the window.
  std::size_t begin_ = 0, filled_ = 0;
};

ExternalSorter::ExternalSorter(const std::string& outputName, const std::string& inputName, int keyColumn,
                               char order, LineEnd lineEnd, SortLimits limits)
    : keyColumn_(static_cast<std::size_t>(std::max(keyColumn, 0))),
      descending_(order == 'D'),
      outputEnd_(lineEndBytes(lineEnd)) {
  input_.open(inputName, std::ios::binary);
  if (!input_) fatalError(inputName);
  input_.seekg(0, std::ios::end);
  inputSize_ = static_cast<std::int64_t>(input_.tellg());
  input_.clear();
  input_.seekg(0);
  // Opening for output empties an existing file, so this comes only after the input has been
  // opened successfully.
  output_.open(outputName, std::ios::binary | std::ios::trunc);
  if (!output_) fatalError(outputName);

  // The block adapts to the memory there is, down to two slots.
  blockBytes_ = std::max(limits.blockBytes, 2 * sortSlotSize);
  // Each failed attempt halves the request, for example 4 MiB, 2 MiB, 1 MiB; the loop gives up
  // once two slots would no longer fit.
  while (!block_ && blockBytes_ >= 2 * sortSlotSize) {
    block_.reset(new (std::nothrow) char[blockBytes_]);
    if (!block_) blockBytes_ /= 2;
  }
  slotCount_ = std::max<std::size_t>(limits.slotCount, 2);
  while (block_ && slotCount_ >= 2) {
    try {
      // Reserving the full count here means that adding slots later does not reallocate, as sort()
      // spills before the count is exceeded.
      slots_.reserve(slotCount_);
      break;
    } catch (const std::bad_alloc&) {
      slotCount_ /= 2;
    }
  }
  if (!block_ || slotCount_ < 2) fatalError("Insufficient memory");
  ready_ = true;
}

ExternalSorter::~ExternalSorter() = default;

// The merge files are removed first, because fatalError does not come back.
void ExternalSorter::fail(const char* text) {
  input_.close();
  merge_.remove();
  secondMerge_.remove();
  fatalError(text);
}

// Equal keys give false in both orders, ascending and descending. The callers detect a tie by
// asking both ways round and then apply their own tie rule.
bool ExternalSorter::before(std::string_view a, std::string_view b) const {
  if (a.size() > keyColumn_) a.remove_prefix(keyColumn_);
  if (b.size() > keyColumn_) b.remove_prefix(keyColumn_);
  const int c = a.compare(b);  // char_traits<char> compares bytes as unsigned values
  return descending_ ? c > 0 : c < 0;
}

void ExternalSorter::sortSlots() {
  const char* block = block_.get();
  std::sort(slots_.begin(), slots_.end(), [&](const Slot& x, const Slot& y) {
    const std::string_view a(block + x.offset, x.length), b(block + y.offset, y.length);
    if (before(a, b)) return true;
    if (before(b, a)) return false;
    return x.offset < y.offset;  // slots fill in input order: equal keys stay in it
  });
}

void ExternalSorter::writeSlots(std::ostream& out, std::string_view end) {
  ChunkWriter writer(out);
  for (const Slot& s : slots_) writer.line(std::string_view(block_.get() + s.offset, s.length), end);
}

void ExternalSorter::writeRun(std::ofstream& merge) {
  sortSlots();
  // The start must be taken before the run is written; the run's end is simply the next entry of
  // the table.
  if (!runStarts_.add(static_cast<std::int64_t>(merge.tellp()))) fail("File too large!");
  writeSlots(merge, mergeLineEnd);
  ++runs_;
  slots_.clear();
  used_ = 0;
}

int ExternalSorter::sort() {
  if (!ready_) return 0;
  runs_ = 0;
  runStarts_.clear();
  slots_.clear();
  used_ = 0;

  std::ofstream merge;
  // The limit is one byte above the longest record, room for the CR that is stripped below. 1022
  // bytes and a CR pass; 1023 bytes without one are too long.
  LineSource source(input_, 0, inputSize_, maxRecordLength + 1);
  std::string line;
  while (source.next(line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (line.size() > maxRecordLength) fail("Record too long");
    // The spill comes before the line is copied, so the block never overflows. It cannot meet an
    // empty block, since even the smallest one, 2048 bytes, holds a line of 1022.
    if (slots_.size() == slotCount_ || used_ + line.size() > blockBytes_) {
      if (!merge_) {
        merge_ = store::TemporaryFile::create(mergeName);
        if (merge_) merge.open(merge_.path(), std::ios::binary | std::ios::trunc);
        if (!merge) fail(mergeName);
      }
      writeRun(merge);
    }
    std::memcpy(block_.get() + used_, line.data(), line.size());
    slots_.push_back({static_cast<std::uint32_t>(used_), static_cast<std::uint32_t>(line.size())});
    used_ += line.size();
  }

  if (!merge_) {
    // Everything fit one run: sorted in memory, no merge file.
    sortSlots();
    writeSlots(output_, outputEnd_);
    runs_ = slots_.empty() ? 0 : 1;
    output_.flush();
    return 1;
  }
  if (!slots_.empty()) writeRun(merge);
  // The end of the file closes the table, so that the last run has an end like the others: n runs
  // make n + 1 entries.
  if (!runStarts_.add(static_cast<std::int64_t>(merge.tellp()))) fail("File too large!");
  merge.close();
  // Checked after closing, because buffered data may fail to reach the disk only then.
  if (!merge) fail(mergeName);
  mergeAll();
  output_.flush();
  merge_.remove();
  secondMerge_.remove();
  return 1;
}

void ExternalSorter::mergeAll() {
  // runStarts_ holds every run's start and, last, the end of the merge file.
  const std::size_t fanIn = std::max<std::size_t>(2, blockBytes_ / minimumRunBuffer);
  OffsetTable runs = std::move(runStarts_);
  runStarts_ = OffsetTable(16, 16);
  bool inFirst = true;
  while (runs.count() - 1 > fanIn) {
    // Too many runs for one pass: merge groups of them into the other file, and go on from there.
    if (!secondMerge_) secondMerge_ = store::TemporaryFile::create(secondMergeName);
    if (!secondMerge_) fail(mergeName);
    std::ifstream from(inFirst ? merge_.path() : secondMerge_.path(), std::ios::binary);
    std::ofstream to(inFirst ? secondMerge_.path() : merge_.path(), std::ios::binary | std::ios::trunc);
    if (!from || !to) fail(mergeName);
    OffsetTable next(16, 16);
    // The last entry is an end and not a run, hence first + 1. 5000 runs with a fan-in of 2048
    // become three: 0 to 2048, 2048 to 4096 and 4096 to 5000. Groups are made of neighbours and
    // written in order, so an earlier run still holds earlier input.
    for (std::size_t first = 0; first + 1 < runs.count(); first += fanIn) {
      const std::size_t last = std::min(first + fanIn, runs.count() - 1);
      if (!next.add(static_cast<std::int64_t>(to.tellp()))) fail("File too large!");
      mergeRuns(from, runs, first, last, to, mergeLineEnd);
    }
    if (!next.add(static_cast<std::int64_t>(to.tellp()))) fail("File too large!");
    to.close();
    if (!to) fail(mergeName);
    runs = std::move(next);
    inFirst = !inFirst;
  }
  std::ifstream from(inFirst ? merge_.path() : secondMerge_.path(), std::ios::binary);
  if (!from) fail(mergeName);
  mergeRuns(from, runs, 0, runs.count() - 1, output_, outputEnd_);
}

void ExternalSorter::mergeRuns(std::ifstream& from, const OffsetTable& runs, std::size_t first,
                               std::size_t last, std::ostream& to, std::string_view end) {
  const std::size_t n = last - first;
  // Even the smallest block shared by two runs gives 1024 bytes each, enough for a record of 1022
  // and its line feed.
  const std::size_t share = blockBytes_ / n;
  std::vector<RunReader> readers;
  readers.reserve(n);
  for (std::size_t i = 0; i < n; ++i)
    readers.emplace_back(from, runs[first + i], runs[first + i + 1], block_.get() + i * share, share);

  struct Head {
    std::string_view record;
    std::size_t run;
  };
  // The heap's top is the record that must come first; equal keys: the earlier run.
  auto later = [this](const Head& a, const Head& b) {
    if (before(b.record, a.record)) return true;
    if (before(a.record, b.record)) return false;
    return a.run > b.run;
  };
  std::priority_queue<Head, std::vector<Head>, decltype(later)> heap(later);
  for (std::size_t i = 0; i < n; ++i) {
    std::string_view record;
    if (readers[i].next(record)) heap.push({record, i});
  }
  ChunkWriter writer(to);
  while (!heap.empty()) {
    const Head top = heap.top();
    heap.pop();
    // The record is a view into its run's window, so it must be written before that reader moves
    // on. The other heads in the heap stay valid, as each run has a window of its own.
    writer.line(top.record, end);
    std::string_view record;
    if (readers[top.run].next(record)) heap.push({record, top.run});
  }
}

}  // namespace mura

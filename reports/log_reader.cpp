#include "reports/log_reader.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "reports/external_sort.h"
#include "reports/line_source.h"
#include "reports/log_aliases.h"
#include "reports/little_endian.h"
#include "reports/log_dates.h"
#include "reports/log_lines.h"
#include "reports/series_format.h"
#include "reports/text_lines.h"
#include "reports/wide_record_index.h"
#include "store/change_log_format.h"
#include "store/drive_commit.h"
#include "store/files.h"
#include "store/log_numbers.h"
#include "store/memory.h"
#include "store/notices.h"
#include "store/stored_fields.h"
#include "store/temporary_file.h"
#include "text/shown_text.h"

namespace mura {

namespace {

constexpr auto bodyStart = static_cast<std::int64_t>(changelog::headSize);
constexpr std::uint64_t savedPathCount = 65535;  // the count word saturates here

// The name beside the log with another extension, in the case of the log's own extension.
// Where the extension of the log's file name begins; npos when the name has no ".".
std::size_t extensionDot(const std::string& logPath) {
  const auto slash = logPath.find_last_of('/');
  const auto dot = logPath.find_last_of('.');
  return slash != std::string::npos && dot != std::string::npos && dot < slash ? std::string::npos : dot;
}

std::string besideLog(const std::string& logPath, std::size_t dot, const char* upperExtension) {
  const bool lower = std::any_of(logPath.begin() + static_cast<std::ptrdiff_t>(dot) + 1, logPath.end(),
                                 [](char c) { return c >= 'a' && c <= 'z'; });
  std::string name = logPath.substr(0, dot + 1);
  for (const char* p = upperExtension; *p; ++p)
    name.push_back(lower ? static_cast<char>(*p - 'A' + 'a') : *p);
  return name;
}

// A field whose number does not read whole is 0 and marks its record damaged.
template <typename T, typename Parsed>
void take(RecordIndexEntry& e, T& field, const std::optional<Parsed>& value) {
  field = value ? static_cast<T>(*value) : T{};
  if (!value) e.damaged = true;
}

void applyTotals(RecordIndexEntry& e, std::string_view line) {
  const auto match = loglines::findTotalsTag(line);
  switch (match.tag) {
    case changelog::tagBytesFree:
      take(e, e.bytesFree, lognumbers::integer(match.value));
      break;
    case changelog::tagDirectories:
      take(e, e.directories, lognumbers::integer(match.value));
      break;
    case changelog::tagFiles:
      take(e, e.files, lognumbers::integer(match.value));
      break;
    case changelog::tagPercentUnused:
      take(e, e.percentUnused, lognumbers::percent(match.value));
      break;
    case changelog::tagFilesSkipped:
    case changelog::tagPathsSkipped:
      if (!lognumbers::integer(match.value)) e.damaged = true;  // read, not kept in the index
      break;
    default:
      break;  // the error line: recognised, no number
  }
}

}  // namespace

std::string fileBesideLog(const std::string& logPath, const char* upperExtension) {
  const auto dot = extensionDot(logPath);
  return dot == std::string::npos ? std::string() : besideLog(logPath, dot, upperExtension);
}

const store::PathAliases& LogReader::aliases() {
  if (!aliases_) aliases_ = aliasesOfLog(logName_);
  return *aliases_;
}

LogReader::LogReader(const std::string& logPath) : logName_(logPath) {
  store::recoverInterruptedAnalysis(logPath);

  const auto dot = extensionDot(logPath);
  if (dot == std::string::npos) fatalError("QLR ctr 010");
  indexName_ = besideLog(logPath, dot, "LRC");
  wideIndexName_ = besideLog(logPath, dot, "LRW");
  pathListName_ = besideLog(logPath, dot, "PTH");
  growthName_ = besideLog(logPath, dot, "GRW");
  sizesName_ = besideLog(logPath, dot, "SIZ");
  driveFileName_ = besideLog(logPath, dot, "FIL");

  pathStream_.open(pathListName_, std::ios::binary);
  if (!pathStream_) fatalError(" QLR 001");
  const auto signature = store::getString(pathStream_);
  if (!signature || *signature != "MURA Path") fatalError(" QLR path 003");
  const auto count = store::getWord(pathStream_);
  if (!count) fatalError(" QLR path 003");
  pathCount_ = *count;

  logStream_.open(logName_, std::ios::binary);
  if (!logStream_) fatalError(" QLR log 010 ");
  char head[10] = {};
  logStream_.read(head, sizeof head);
  if (logStream_.gcount() != sizeof head || std::memcmp(head + 2, changelog::signature, 8) != 0)
    fatalError(" QLR log 030");
  recordCount_ =
      static_cast<unsigned char>(head[0]) | (static_cast<unsigned>(static_cast<unsigned char>(head[1])) << 8);
  logStream_.seekg(0, std::ios::end);
  logSize_ = static_cast<std::int64_t>(logStream_.tellg());
  logStream_.clear();
  logStream_.seekg(sizeof head);
}

void LogReader::buildIndex() {
  indexBuilt_ = false;
  indexFromFile_ = false;
  try {
    index_.clear();
    indexFromFile_ = loadIndexFile();
    if (!indexFromFile_) scanLog();
  } catch (const std::bad_alloc&) {
    fatalError(" lr 010");
  }
  indexBuilt_ = true;
}

const std::vector<RecordIndexEntry>& LogReader::index() {
  if (!indexBuilt_) buildIndex();
  return index_;
}

unsigned LogReader::recordsHeld() {
  const auto& entries = index();
  return static_cast<unsigned>(std::count_if(entries.begin(), entries.end(), holdsRecord));
}

std::optional<unsigned> LogReader::firstDamagedRecord() {
  const auto& entries = index();
  for (unsigned i = 0; i < entries.size(); ++i)
    if (entries[i].damaged) return i;
  return std::nullopt;
}

bool LogReader::lastRecordCut() {
  if (recordsHeld() == 0) return false;
  // The files line is short: it and the line feed before it lie in the last bytes of a whole log.
  constexpr std::int64_t tailSize = 40;
  const std::int64_t from = std::max(bodyStart, logSize_ - tailSize);
  std::string tail(static_cast<std::size_t>(logSize_ - from), '\0');
  logStream_.clear();
  logStream_.seekg(from);
  logStream_.read(tail.data(), static_cast<std::streamsize>(tail.size()));
  if (static_cast<std::size_t>(logStream_.gcount()) != tail.size() || !tail.ends_with('\n')) return true;
  tail.pop_back();
  const auto lf = tail.rfind('\n');
  if (lf == std::string::npos && from > bodyStart) return true;  // a last line longer than a files line
  const std::string_view last =
      lf == std::string::npos ? std::string_view(tail) : std::string_view(tail).substr(lf + 1);
  const std::string_view filesTag = changelog::totalsTags[changelog::tagFiles].tag;
  return !last.starts_with(filesTag) || last.size() == filesTag.size();
}

// Only the wide index is loaded: the narrow one has no room for a check of its entries, so a
// damaged byte there could not be told from a true value.
bool LogReader::loadIndexFile() {
  // Only a file written after the last change of the log counts; equal times do not.
  if (!store::fileExists(wideIndexName_) || store::compareFileTimes(logName_, wideIndexName_) != 1)
    return false;
  // A log holds at most one record per 5 bytes ("</d>" and its line end), or its head's count.
  const std::uint64_t mostEntries =
      std::max<std::uint64_t>(recordCount_, static_cast<std::uint64_t>(logSize_) / 5);
  const auto size = store::fileSize(wideIndexName_);
  if (!size || *size > wideindex::fileSize(mostEntries)) return false;
  std::ifstream in(wideIndexName_, std::ios::binary);
  if (!in) return false;
  std::string bytes(*size, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (static_cast<std::uint64_t>(in.gcount()) != *size) return false;
  auto entries = wideindex::decode(bytes, recordCount_, static_cast<std::uint64_t>(logSize_));
  if (!entries) return false;
  index_ = std::move(*entries);
  return true;
}

void LogReader::scanLog() {
  index_.assign(recordCount_, RecordIndexEntry{});
  if (store::memoryLow()) lowMemoryWarning();

  // Only what the log held when it was opened: an analysis that commits meanwhile appends after it.
  LineSource source(logStream_, bodyStart, std::max<std::int64_t>(0, logSize_ - bodyStart));
  std::string line;
  std::uint64_t records = 0;  // date lines seen
  std::int64_t changes = 0;   // change lines of the current record
  std::int64_t position = source.position();
  bool committing = false;
  while (!committing && source.next(line)) {
    switch (loglines::classify(line)) {
      case loglines::LineKind::date: {
        if (records == index_.size()) {
          // A saturated count means "this many or more": the records run to the end of the log.
          if (recordCount_ != changelog::saturatedCount) {
            if (commitUnderway()) {
              // The record of an analysis that was committing when the log was opened: the log as
              // opened ends before it.
              committing = true;
              logSize_ = position;
              break;
            }
            ++records;
            while (source.next(line))
              if (line.find(changelog::dateTag) != std::string::npos) ++records;
            repairCount(records);
          }
          index_.emplace_back();
        }
        RecordIndexEntry& e = index_[records];
        e.offset = position;
        if (records > 0) index_[records - 1].changes = changes;
        changes = 0;
        take(e, e.time, loglines::dateValue(line));
        ++records;
        break;
      }
      case loglines::LineKind::change:
        ++changes;
        break;
      case loglines::LineKind::tag:
        if (records > 0)
          applyTotals(index_[records - 1], line);  // lines before the first record touch nothing
        break;
      case loglines::LineKind::other:
        break;
    }
    position = source.position();
  }
  if (records > 0) index_[records - 1].changes = changes;
  // Index files describe a log as it stands; this one changed while it was read.
  if (!committing) saveIndexFiles();
}

// A commit writes its record into the log, then the log's count, then removes its mark: a record
// beyond the count is that of a commit while the mark is there or once the count differs from the
// one read at the open.
bool LogReader::commitUnderway() const {
  if (store::fileExists(store::driveFilesBeside(logName_).commitMark)) return true;
  std::ifstream log(logName_, std::ios::binary);
  unsigned char count[2] = {};
  if (!log.read(reinterpret_cast<char*>(count), sizeof count)) return false;
  return (count[0] | (static_cast<unsigned>(count[1]) << 8)) != recordCount_;
}

namespace {

// Written beside it and put in place whole, so that another reader of the log meanwhile reads the old
// file or the new one, never a part; a file that cannot be written whole is not put in place.
void writeIndexFile(const std::string& name, const std::string& bytes) {
  store::TemporaryFile work = store::TemporaryFile::create(name);
  std::ofstream out;
  if (work) out.open(work.path(), std::ios::binary | std::ios::trunc);
  if (!out) return;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (out) work.replace(name);
}

}  // namespace

void LogReader::saveIndexFiles() {
  // An index file has no room for a damaged record: such a log is scanned at each open, and reports
  // keep telling of the damage.
  if (std::any_of(index_.begin(), index_.end(), [](const RecordIndexEntry& e) { return e.damaged; })) return;
  // The narrow index as it always was where its fields hold every value; otherwise none, and an
  // old one must not stay beside a log it no longer describes.
  if (recordindex::fits(index_))
    writeIndexFile(indexName_, recordindex::encode(index_));
  else if (store::fileExists(indexName_))
    store::removeFile(indexName_);
  writeIndexFile(wideIndexName_, wideindex::encode(index_, static_cast<std::uint64_t>(logSize_)));
}

void LogReader::repairCount(std::uint64_t records) {
  logStream_.close();
  {
    store::WritableFile log;
    const auto count = static_cast<std::uint16_t>(std::min<std::uint64_t>(records, 65535));
    const char bytes[2] = {static_cast<char>(count & 0xFF), static_cast<char>(count >> 8)};
    if (log.open(logName_, false)) log.writeAt(0, std::string_view(bytes, 2));
    log.close();
  }
  logStream_.open(logName_, std::ios::binary);
  fatalError("Corrupt log! For best results, erase it");
}

void LogReader::rewindBody() {
  logStream_.clear();
  logStream_.seekg(bodyStart);
}

bool LogReader::readPathRecord(PathSummaryEntry& e) {
  if (pathsEnded_) return false;
  // A saturated count word announces "at least this many": read on to the end of the file.
  if (pathCount_ != savedPathCount && pathsRead_ >= pathCount_) return false;
  auto entry = readPathListEntry(pathStream_);
  if (!entry) {
    pathsEnded_ = true;  // the end of the file, or a damaged entry: nothing after it is trusted
    return false;
  }
  e = std::move(*entry);
  ++pathsRead_;
  return true;
}

std::int64_t LogReader::recordEnd(unsigned recordNumber) {
  const auto& entries = index();
  const std::int64_t start = entries[recordNumber].offset;
  // Entries past the body's last record are all zeros; the record then runs to the end of the log.
  for (std::size_t j = recordNumber + 1; j < entries.size(); ++j)
    if (entries[j].offset > start) return entries[j].offset;
  return logSize_;
}

std::unique_ptr<RecordHeader> LogReader::readRecord(unsigned recordNumber, std::ostream& out,
                                                    LineEnd lineEnd) {
  std::unique_ptr<RecordHeader> header(new (std::nothrow) RecordHeader);
  if (!header) {
    lowMemoryWarning();
    return nullptr;
  }
  const auto& entries = index();
  if (entries.empty()) return nullptr;
  if (recordNumber >= entries.size()) recordNumber = static_cast<unsigned>(entries.size() - 1);
  const std::int64_t start = entries[recordNumber].offset;
  if (start < bodyStart || start >= logSize_) return nullptr;  // an all-zero entry holds no record
  const std::int64_t end = recordEnd(recordNumber);

  LineSource source(logStream_, start, end - start);
  std::string line;
  if (!source.next(line) || line.find(changelog::dateTag) == std::string::npos) return nullptr;
  header->dateText = formatLongDate(loglines::dateValue(line));
  if (store::memoryLow()) {
    lowMemoryWarning();
    return nullptr;
  }
  while (source.position() < end && source.next(line)) {
    switch (loglines::classify(line)) {
      case loglines::LineKind::change: {
        std::string text = loglines::formatChangeLine(line, true);
        // An item that would be too long to sort keeps its alias.
        if (std::string expanded = expandedItem(aliases(), text); expanded.size() <= maxRecordLength)
          text = std::move(expanded);
        if (store::memoryLow()) {
          lowMemoryWarning();
          out << "ERROR" << lineEnd;
          return header;
        }
        out << text << lineEnd;
        break;
      }
      case loglines::LineKind::tag: {
        const auto match = loglines::findTotalsTag(line);
        std::optional<std::string>* field = nullptr;
        switch (match.tag) {
          case changelog::tagBytesFree:
            field = &header->bytesFreeText;
            break;
          case changelog::tagDirectories:
            field = &header->directoriesText;
            break;
          case changelog::tagFiles:
            field = &header->filesText;
            break;
          case changelog::tagPercentUnused:
            field = &header->percentUnusedText;
            break;
          default:
            break;
        }
        if (field) *field = std::string(match.value);
        break;
      }
      default:
        break;
    }
  }
  return header;
}

void LogReader::writeSeries(int series, std::ostream& out) {
  const auto& entries = index();
  // The all-zero entries of a head count above the records are no analysis, and a damaged record's
  // numbers are not known: no point dated 1970, none made up.
  const auto plotted = [](const RecordIndexEntry& e) { return holdsRecord(e) && !e.damaged; };
  const auto points = static_cast<unsigned>(std::count_if(entries.begin(), entries.end(), plotted));
  std::string bytes;
  littleendian::put(bytes, points, 4);
  if (series == series::bytesFree || series == series::files || series == series::directories) {
    bytes.reserve(series::headSize + series::pairSize * points);
    for (const auto& e : entries) {
      if (!plotted(e)) continue;
      littleendian::put(bytes, static_cast<std::uint64_t>(e.time), 8);
      littleendian::put(bytes, static_cast<std::uint64_t>(series::valueOf(e, series)), 8);
    }
  }
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void LogReader::forEachChangeIn(unsigned recordNumber, const std::function<void(const FileChange&)>& visit) {
  const auto& entries = index();
  if (recordNumber >= entries.size()) return;
  const std::int64_t start = entries[recordNumber].offset;
  if (start < bodyStart || start >= logSize_) return;  // an all-zero entry holds no record
  const std::int64_t end = recordEnd(recordNumber);
  LineSource source(logStream_, start, end - start);
  std::string line;
  FileChange found;
  found.record = recordNumber;
  found.time = entries[recordNumber].time;
  for (std::int64_t at = source.position(); source.next(line); at = source.position()) {
    if (loglines::classify(line) != loglines::LineKind::change) continue;
    found.change = loglines::parseChangeLine(line);
    found.offset = at;
    if (found.change.tag >= 0) visit(found);
  }
}

namespace {

constexpr std::size_t historyBlockSize = 1 << 20;

// The start of the line that holds at, searching back no further than from (a line start).
const char* lineStart(const char* from, const char* at) {
  const void* lf = at > from ? ::memrchr(from, '\n', static_cast<std::size_t>(at - from)) : nullptr;
  return lf ? static_cast<const char*>(lf) + 1 : from;
}

}  // namespace

void LogReader::forEachChangeOf(const std::string& path, const std::function<void(const FileChange&)>& visit,
                                RecordRange range) {
  if (path.empty()) return;
  const auto& entries = index();
  // The records the body holds come first; the all-zero entries after them hold none.
  const std::size_t real = recordsHeld();
  const auto startOf = [&](std::size_t r) {
    return r == 0 ? bodyStart : r < real ? entries[r].offset : std::max(bodyStart, logSize_);
  };
  std::int64_t at = startOf(range.first);  // the log offset of the block's first byte
  const std::int64_t to = range.end >= real ? logSize_ : startOf(range.end);
  if (at >= to) return;

  FileChange found;
  const auto report = [&](std::string_view line, std::int64_t offset) {
    if (line.find(changelog::dateTag) != std::string_view::npos || !loglines::changeLineOf(line, path))
      return;
    const auto next =
        std::upper_bound(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(real), offset,
                         [](std::int64_t o, const RecordIndexEntry& e) { return o < e.offset; });
    found.record = next == entries.begin() ? 0 : static_cast<unsigned>(next - entries.begin() - 1);
    found.time = next == entries.begin() ? 0 : next[-1].time;
    found.change = loglines::parseChangeLine(line);
    found.offset = offset;
    visit(found);
  };

  std::vector<char> block(historyBlockSize);
  std::size_t held = 0;  // the unfinished last line of the block before, moved to the front
  logStream_.clear();
  logStream_.seekg(at);
  for (;;) {
    if (held == block.size()) block.resize(block.size() * 2);  // a line longer than the block
    const auto want = std::min<std::int64_t>(static_cast<std::int64_t>(block.size() - held),
                                             to - at - static_cast<std::int64_t>(held));
    logStream_.read(block.data() + held, want);
    const auto got = static_cast<std::size_t>(std::max<std::streamsize>(logStream_.gcount(), 0));
    const std::size_t size = held + got;
    const bool last = static_cast<std::int64_t>(got) < want || at + static_cast<std::int64_t>(size) >= to;
    const char* data = block.data();
    // Whole lines only, but for the last block, whose last line may have no line feed.
    const void* lastLf = last ? nullptr : ::memrchr(data, '\n', size);
    if (!last && !lastLf) {
      held = size;
      continue;
    }
    const char* end = last ? data + size : static_cast<const char*>(lastLf) + 1;
    for (const char* p = data; p < end;) {
      const void* hit = ::memmem(p, static_cast<std::size_t>(end - p), path.data(), path.size());
      if (!hit) break;
      const char* start = lineStart(p, static_cast<const char*>(hit));
      const void* lf = std::memchr(hit, '\n', static_cast<std::size_t>(end - static_cast<const char*>(hit)));
      const char* stop = lf ? static_cast<const char*>(lf) : end;
      report(std::string_view(start, static_cast<std::size_t>(stop - start)), at + (start - data));
      p = lf ? stop + 1 : end;
    }
    if (last) return;
    held = static_cast<std::size_t>(data + size - end);
    std::memmove(block.data(), end, held);
    at += end - data;
  }
}

std::uint64_t LogReader::writeFileHistory(std::ostream& out, LineEnd lineEnd, const std::string& path,
                                          const std::function<bool(unsigned record)>& keep,
                                          RecordRange range) {
  if (path.size() < 2) return 0;
  out << text::escapedText(expandedPath(aliases(), path)) << lineEnd << "YY/MM/DD  TIME  CHANGE" << lineEnd;
  std::uint64_t changes = 0;
  forEachChangeOf(
      path,
      [&](const FileChange& c) {
        ++changes;
        if (keep && !keep(c.record)) return;
        out << formatShortDate(c.time) << ' ' << c.change.value << ' '
            << changelog::changeTags[c.change.tag].label << lineEnd;
      },
      range);
  return changes;
}

}  // namespace mura

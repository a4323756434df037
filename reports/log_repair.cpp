#include "reports/log_repair.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <vector>

#include "reports/line_source.h"
#include "reports/log_lines.h"
#include "store/change_log_format.h"
#include "store/drive_commit.h"
#include "store/drive_lock.h"
#include "store/files.h"
#include "store/log_numbers.h"
#include "store/stored_fields.h"
#include "store/temporary_file.h"

namespace mura {

namespace {

struct Span {
  std::int64_t start = 0, end = 0;
  bool record = false;  // else lines before the first record
  bool whole = false;
};

// The totals tag a line begins with, as the analysis writes them; -1 for none.
int leadingTotalsTag(std::string_view line) {
  for (std::size_t i = 0; i < changelog::totalsTags.size(); ++i)
    if (line.starts_with(changelog::totalsTags[i].tag)) return static_cast<int>(i);
  return -1;
}

// A totals line that begins with its tag and whose number reads whole.
bool totalsLineReads(std::string_view line) {
  const auto match = loglines::findTotalsTag(line);
  if (match.tag < 0 || match.tag != leadingTotalsTag(line)) return false;
  switch (match.tag) {
    case changelog::tagBytesFree:
    case changelog::tagDirectories:
    case changelog::tagFiles:
    case changelog::tagFilesSkipped:
    case changelog::tagPathsSkipped:
      return lognumbers::integer(match.value).has_value();
    case changelog::tagPercentUnused:
      return lognumbers::percent(match.value).has_value();
    default:
      return true;
  }
}

// The body's records and what lies before the first, in order.
std::vector<Span> spansOf(std::ifstream& log, std::int64_t size) {
  std::vector<Span> spans;
  LineSource source(log, changelog::headSize, size - static_cast<std::int64_t>(changelog::headSize));
  std::string line;
  bool numbersRead = true;  // and no line out of place
  int ending = 0;           // 1 after a directories line, 2 after the files line that follows it
  const auto close = [&](std::int64_t end) {
    if (spans.empty()) return;
    Span& s = spans.back();
    s.end = end;
    s.whole = s.record && numbersRead && ending == 2;
  };
  std::int64_t position = source.position();
  while (source.next(line)) {
    const auto kind = loglines::classify(line);
    if (kind == loglines::LineKind::date || spans.empty()) {
      close(position);
      spans.push_back({position, position, kind == loglines::LineKind::date, false});
      numbersRead = kind == loglines::LineKind::date && line.starts_with(changelog::dateTag) &&
                    loglines::dateValue(line).has_value();
      ending = 0;
    } else if (ending == 2 || kind == loglines::LineKind::other) {
      // After its files line a record has ended, and a line of no kind is none of its lines: the
      // lines of a record whose date line was overwritten must not pass for the one before.
      numbersRead = false;
      ending = 0;
    } else if (kind == loglines::LineKind::tag) {
      numbersRead = numbersRead && totalsLineReads(line);
      const auto tag = leadingTotalsTag(line);
      ending = tag == changelog::tagDirectories ? 1 : tag == changelog::tagFiles && ending == 1 ? 2 : 0;
    } else {
      ending = 0;
    }
    position = source.position();
  }
  close(position);
  return spans;
}

// A new file for the copy, never one that is there: MURAX.LOG.cut, then .cut.2 and on.
std::string openCopy(const std::string& logPath, store::WritableFile& copy) {
  for (int n = 1; n < 1000; ++n) {
    const std::string name = logPath + ".cut" + (n == 1 ? std::string() : "." + std::to_string(n));
    if (copy.openNew(name)) return name;
    if (copy.error() != EEXIST) break;
  }
  errno = copy.error();
  return {};
}

// The spans of the log that are kept (or cut) into out from offset at, in order, in large blocks and
// never all at once; the bytes written.
std::optional<std::uint64_t> copySpans(std::ifstream& log, const std::vector<Span>& spans, bool kept,
                                       store::WritableFile& out, std::uint64_t at) {
  std::vector<char> block(1 << 20);
  const std::uint64_t start = at;
  for (const Span& s : spans) {
    if (s.whole != kept) continue;
    log.clear();
    log.seekg(s.start);
    for (std::int64_t left = s.end - s.start; left > 0;) {
      const auto n =
          static_cast<std::streamsize>(std::min<std::int64_t>(left, static_cast<std::int64_t>(block.size())));
      if (!log.read(block.data(), n)) {
        errno = EIO;
        return std::nullopt;
      }
      if (!out.writeAt(at, std::string_view(block.data(), static_cast<std::size_t>(n)))) {
        errno = out.error();
        return std::nullopt;
      }
      at += static_cast<std::uint64_t>(n);
      left -= n;
    }
  }
  return at - start;
}

LogRepair failed(LogRepair r, std::string problem) {
  r.result = LogRepair::Result::failed;
  r.problem = std::move(problem);
  return r;
}

}  // namespace

LogRepair repairLog(const std::string& logPath) {
  LogRepair r;
  const store::DriveFiles files = store::driveFilesBeside(logPath);
  store::DriveLock lock = store::DriveLock::take(files.lock, store::lockPatience);
  if (lock.state() == store::DriveLock::State::busy)
    return failed(r, "the drive is being analyzed by another run");
  if (!lock.held()) return failed(r, "its lock file " + files.lock + " cannot be made");
  if (store::recoverInterruptedAnalysis(files, lock) == store::CommitResult::pending)
    return failed(r, "the last analysis is not finished: " + store::lastCommitFailure());

  std::ifstream log(logPath, std::ios::binary);
  const auto size = store::fileSize(logPath);
  if (!log || !size) return failed(r, "cannot be read");
  char head[changelog::headSize] = {};
  if (!log.read(head, sizeof head) ||
      std::memcmp(head + 2, changelog::signature, sizeof changelog::signature) != 0)
    return failed(r, "not a change log, or its head is cut short: nothing to keep");
  r.headCount = store::littleValue(head, 2);

  std::vector<Span> spans = spansOf(log, static_cast<std::int64_t>(*size));
  // The last record is whole only with the line feed of its files line.
  char last = '\n';
  log.clear();
  log.seekg(static_cast<std::streamoff>(*size) - 1);
  if (!log.get(last)) return failed(r, "cannot be read");
  if (!spans.empty() && last != '\n') spans.back().whole = false;
  for (const Span& s : spans) {
    if (s.whole) {
      ++r.kept;
    } else {
      r.cutBytes += static_cast<std::uint64_t>(s.end - s.start);
      if (s.record) ++r.cutRecords;
    }
  }
  const bool countAgrees =
      r.headCount == changelog::saturatedCount ? r.kept >= r.headCount : r.kept == r.headCount;
  if (r.cutBytes == 0 && countAgrees) {
    r.result = LogRepair::Result::sound;
    return r;
  }

  // The copy is on the disk before the log changes. Without a whole record the log goes, head and
  // all: the next analysis makes a new one.
  if (r.cutBytes > 0 || r.kept == 0) {
    store::WritableFile copy;
    r.copy = openCopy(logPath, copy);
    const std::string_view headBytes = r.kept == 0 ? std::string_view(head, sizeof head) : std::string_view();
    const bool written = !r.copy.empty() && copy.writeAt(0, headBytes) &&
                         copySpans(log, spans, false, copy, headBytes.size()) && copy.sync();
    if (!copy.close() || !written)
      return failed(r, std::string("the copy of what is cut cannot be written: ") +
                           std::strerror(copy.error() != 0 ? copy.error() : errno));
    r.cutBytes += headBytes.size();
  }
  if (r.kept == 0) {
    if (!store::removeFile(logPath) || !store::syncDirectory(files.folder))
      return failed(r, std::string("cannot be removed: ") + std::strerror(errno));
  } else {
    const auto count = static_cast<std::uint16_t>(std::min<std::uint64_t>(r.kept, changelog::saturatedCount));
    head[0] = static_cast<char>(count & 0xFF);
    head[1] = static_cast<char>(count >> 8);
    store::TemporaryFile work = store::TemporaryFile::create(logPath);
    store::WritableFile repaired;
    const bool written = work && repaired.open(work.path(), false) &&
                         repaired.writeAt(0, std::string_view(head, sizeof head)) &&
                         copySpans(log, spans, true, repaired, sizeof head) && repaired.sync();
    if (!repaired.close() || !written || !work.replace(logPath) || !store::syncDirectory(files.folder))
      return failed(r, std::string("the repaired log cannot be written: ") +
                           std::strerror(repaired.error() != 0 ? repaired.error() : errno));
  }
  store::removeFile(files.recordIndex);
  store::removeFile(files.wideIndex);
  r.result = LogRepair::Result::repaired;
  return r;
}

}  // namespace mura

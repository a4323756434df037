#include "store/log_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <string_view>

#include "store/change_log_format.h"
#include "store/log_numbers.h"
#include "store/stored_fields.h"
#include "store/wide_index_format.h"

namespace mura::store {

namespace {

// A file opened for reading, never through a symbolic link.
class ReadFile {
 public:
  explicit ReadFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)) {}
  ~ReadFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  ReadFile(const ReadFile&) = delete;
  ReadFile& operator=(const ReadFile&) = delete;

  bool open() const { return fd_ >= 0; }
  std::optional<std::uint64_t> size() const {
    struct stat st;
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
  }
  // Exactly size bytes at offset, or nullopt.
  std::optional<std::string> read(std::uint64_t offset, std::size_t size) const {
    std::string bytes(size, '\0');
    for (std::size_t done = 0; done < size;) {
      const ssize_t n = ::pread(fd_, bytes.data() + done, size - done, static_cast<off_t>(offset + done));
      if (n <= 0) return std::nullopt;
      done += static_cast<std::size_t>(n);
    }
    return bytes;
  }

 private:
  int fd_;
};

bool totalsLine(std::string_view line, std::string_view tag) {
  return line.starts_with(tag) && lognumbers::integer(line.substr(tag.size()));
}

// The log ends with "</nd>" and "</nf>" lines whose numbers read whole.
bool endsWhole(const ReadFile& log, std::uint64_t size) {
  constexpr std::uint64_t tailSize = 256;  // both lines are short
  const std::uint64_t from =
      std::max<std::uint64_t>(changelog::headSize, size > tailSize ? size - tailSize : 0);
  const auto tail = log.read(from, static_cast<std::size_t>(size - from));
  if (!tail || !tail->ends_with('\n')) return false;
  std::string_view text(*tail);
  text.remove_suffix(1);
  const auto lastStart = text.rfind('\n');
  if (lastStart == std::string_view::npos) return false;
  const std::string_view last = text.substr(lastStart + 1);
  text = text.substr(0, lastStart);
  const auto before = text.rfind('\n');
  // The directories line may be the first line of the body.
  if (before == std::string_view::npos && from != changelog::headSize) return false;
  const std::string_view directories = before == std::string_view::npos ? text : text.substr(before + 1);
  return totalsLine(last, changelog::totalsTags[changelog::tagFiles].tag) &&
         totalsLine(directories, changelog::totalsTags[changelog::tagDirectories].tag);
}

// The lines holding "</d>" from offset (a line start) to the end: the records appended after it. Read
// in large blocks and searched for the tag; a line that holds it twice counts once.
std::optional<std::uint64_t> datesFrom(const ReadFile& log, std::uint64_t offset, std::uint64_t size) {
  constexpr std::size_t blockSize = 1 << 20;
  const std::string_view tag = changelog::dateTag;
  std::uint64_t dates = 0;
  bool counted = false;  // the current line holds the tag and is counted
  std::string tail;      // the current line's last bytes before this block, where a tag may begin
  for (std::uint64_t at = offset; at < size;) {
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(blockSize, size - at));
    const auto block = log.read(at, n);
    if (!block) return std::nullopt;
    for (std::string_view rest(*block); !rest.empty();) {
      const auto lf = rest.find('\n');
      const std::string_view piece = rest.substr(0, lf);
      if (!counted && ((tail + std::string(piece.substr(0, tag.size() - 1))).find(tag) != std::string::npos ||
                       piece.find(tag) != std::string_view::npos)) {
        ++dates;
        counted = true;
      }
      if (lf == std::string_view::npos) {
        tail += piece;
        if (tail.size() >= tag.size()) tail.erase(0, tail.size() - (tag.size() - 1));
        break;
      }
      tail.clear();
      counted = false;
      rest.remove_prefix(lf + 1);
    }
    at += n;
  }
  return dates;
}

struct IndexSummary {
  std::uint64_t logLength = 0;
  std::uint64_t records = 0;     // entries that hold a record
  std::uint64_t lastOffset = 0;  // of the last of them
};

// The record index when it is whole (its size, signature and checksum agree).
std::optional<IndexSummary> readIndex(const std::string& path) {
  ReadFile file(path);
  const auto size = file.open() ? file.size() : std::nullopt;
  if (!size || *size < wideindex::fileSize(0)) return std::nullopt;
  const auto bytes = file.read(0, static_cast<std::size_t>(*size));
  if (!bytes || std::memcmp(bytes->data(), wideindex::signature, sizeof wideindex::signature) != 0)
    return std::nullopt;
  const std::uint64_t count = littleValue(bytes->data() + wideindex::countOffset, 8);
  if (count > (*size - wideindex::fileSize(0)) / wideindex::entrySize || *size != wideindex::fileSize(count))
    return std::nullopt;
  const std::size_t body = bytes->size() - wideindex::checksumSize;
  if (wideindex::checksum(std::string_view(*bytes).substr(0, body)) != littleValue(bytes->data() + body, 8))
    return std::nullopt;
  IndexSummary index;
  index.logLength = littleValue(bytes->data() + wideindex::logLengthOffset, 8);
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint64_t offset = littleValue(
        bytes->data() + wideindex::headSize + i * wideindex::entrySize + wideindex::entryOffsetField, 8);
    if (offset == 0) break;
    ++index.records;
    index.lastOffset = offset;
  }
  return index;
}

std::string counts(std::uint64_t head, std::uint64_t body) {
  return "its head counts " + std::to_string(head) + " records, its body holds " + std::to_string(body);
}

}  // namespace

std::string logDamage(const std::string& logPath, const std::string& wideIndexPath) {
  struct stat st;
  if (::lstat(logPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
    return "it is a symbolic link, not a file an analysis made";
  ReadFile log(logPath);
  const auto size = log.open() ? log.size() : std::nullopt;
  if (!size || *size < changelog::headSize) return {};
  const auto head = log.read(0, changelog::headSize);
  if (!head || std::memcmp(head->data() + 2, changelog::signature, sizeof changelog::signature) != 0)
    return {};
  const std::uint64_t count = littleValue(head->data(), 2);
  if (count == 0) return {};
  if (*size == changelog::headSize) return counts(count, 0);
  if (!endsWhole(log, *size)) return "its last record is cut short";

  const auto index = readIndex(wideIndexPath);
  if (!index || index->records == 0 || index->logLength < changelog::headSize) return {};
  if (index->logLength > *size) return "it is shorter than when its records were last read: cut short";
  // The index's last record must still be where it was: a date line at a line start.
  const auto date = log.read(index->lastOffset - 1, 1 + std::strlen(changelog::dateTag));
  const bool lineStart = index->lastOffset == changelog::headSize || (date && (*date)[0] == '\n');
  if (index->lastOffset >= *size || !date || !lineStart || date->substr(1) != changelog::dateTag)
    return "its records are no longer where they were last read";
  const auto before = log.read(index->logLength - 1, 1);
  if (!before || (*before)[0] != '\n') return "its records are no longer where they were last read";
  const auto appended = datesFrom(log, index->logLength, *size);
  if (!appended) return {};
  const std::uint64_t body = index->records + *appended;
  const bool agree = count == changelog::saturatedCount ? body >= count : body == count;
  return agree ? std::string() : counts(count, body);
}

}  // namespace mura::store

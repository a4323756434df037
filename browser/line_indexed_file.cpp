#include "browser/line_indexed_file.h"

#include <algorithm>
#include <string>
#include <vector>

#include "reports/offset_table.h"
#include "store/memory.h"
#include "text/shown_text.h"

namespace mura {

namespace {
// An 80-byte average line: the first guess at the table's size, so it seldom needs to grow.
constexpr std::int64_t averageLine = 80;
constexpr std::size_t chunkSize = 64 * 1024;
}  // namespace

LineIndexedFile::LineIndexedFile() = default;
LineIndexedFile::~LineIndexedFile() = default;

bool LineIndexedFile::open(const std::string& name, std::ios::openmode mode) {
  close();
  stream_.clear();
  stream_.open(name, mode | std::ios::in);
  index();
  return stream_.good();
}

void LineIndexedFile::close() {
  table_.reset();
  if (stream_.is_open()) stream_.close();
  // A closed file reads as failed, like one that never opened.
  stream_.setstate(std::ios::failbit);
  fileSize_ = 0;
  longestLine_ = 0;
}

std::size_t LineIndexedFile::lineCount() const {
  return table_ ? table_->count() : 0;
}

void LineIndexedFile::index() {
  if (!stream_.good()) {
    ok_ = false;
    return;
  }
  stream_.seekg(0, std::ios::end);
  fileSize_ = std::max<std::int64_t>(0, static_cast<std::int64_t>(stream_.tellg()));
  stream_.seekg(0, std::ios::beg);
  stream_.clear();

  const std::int64_t estimate = fileSize_ / averageLine;
  if (store::freeMemory() <= estimate * static_cast<std::int64_t>(sizeof(std::int64_t))) {
    ok_ = false;  // no room even for the first guess: the file shows no lines
    return;
  }
  table_ = std::make_unique<OffsetTable>(static_cast<std::size_t>(estimate) + 1, 1);

  // One pass in large blocks: every line feed starts a new line, and the file's start is line 0.
  std::vector<char> buffer(chunkSize);
  std::int64_t position = 0;
  std::int64_t lineStart = 0;
  std::int64_t lineEnd = -1;  // the first carriage return of the line, when there is one
  bool plain = true;          // the line so far is printable ASCII: one cell a byte
  std::int64_t blockStart = 0;
  // The line's width in cells as the list shows it (text/shown_text.h), for a line that is not plain
  // ASCII. Its bytes in earlier blocks are carried; one too long to carry is taken at the most its
  // bytes can take, three cells each.
  constexpr std::size_t maxCarry = 64 * 1024;
  std::string carry;
  bool carryCut = false;
  const auto cellsOf = [&](std::int64_t end, std::int64_t lineFeed) -> std::size_t {
    const auto bytes = static_cast<std::size_t>(std::max<std::int64_t>(0, end - lineStart));
    if (plain) return bytes;
    if (carryCut) return 3 * bytes;
    const std::int64_t from = std::max(lineStart, blockStart);
    const std::string_view rest(buffer.data() + (from - blockStart),
                                static_cast<std::size_t>(lineFeed - from));
    if (carry.empty()) return static_cast<std::size_t>(text::shownWidth(rest.substr(0, bytes)));
    carry.append(rest);
    return static_cast<std::size_t>(text::shownWidth(std::string_view(carry).substr(0, bytes)));
  };
  bool complete = table_->add(0);
  while (complete && stream_) {
    stream_.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const std::streamsize got = stream_.gcount();
    blockStart = position;
    for (std::streamsize i = 0; i < got && complete; ++i, ++position) {
      const char c = buffer[static_cast<std::size_t>(i)];
      if (c == '\r') {
        if (lineEnd < 0) lineEnd = position;
      } else if (c == '\n') {
        const std::int64_t end = lineEnd < 0 ? position : lineEnd;
        longestLine_ = std::max(longestLine_, cellsOf(end, position));
        lineStart = position + 1;
        lineEnd = -1;
        plain = true;
        carry.clear();
        carryCut = false;
        complete = table_->add(lineStart);
      } else if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) {
        plain = false;
      }
    }
    if (got == 0) break;
    // The part of the line that this block holds, for when it ends in a later one.
    const std::int64_t from = std::max(lineStart, blockStart);
    if (!carryCut && from < position) {
      carryCut = carry.size() + static_cast<std::size_t>(position - from) > maxCarry;
      if (carryCut)
        carry.clear();
      else
        carry.append(buffer.data() + (from - blockStart), static_cast<std::size_t>(position - from));
    }
  }
  if (complete) {
    const std::int64_t end = lineEnd < 0 ? fileSize_ : lineEnd;
    longestLine_ = std::max(longestLine_, cellsOf(end, position));
  } else {
    ok_ = false;  // the table could not grow: the lines indexed so far are shown
  }
  stream_.clear();
  stream_.seekg(0, std::ios::beg);
}

void LineIndexedFile::seekLine(std::int64_t n) {
  if (n < 0 || static_cast<std::size_t>(n) >= lineCount()) return;
  stream_.clear();
  stream_.seekg((*table_)[static_cast<std::size_t>(n)], std::ios::beg);
}

std::string LineIndexedFile::line(std::size_t n, std::size_t maxChars) {
  if (n >= lineCount() || maxChars == 0) return {};
  const std::int64_t start = (*table_)[n];
  const std::int64_t end = n + 1 < lineCount() ? (*table_)[n + 1] : fileSize_;
  const auto length = static_cast<std::size_t>(std::max<std::int64_t>(0, end - start));
  std::string text(std::min(length, maxChars), '\0');
  seekLine(static_cast<std::int64_t>(n));
  stream_.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(std::max<std::streamsize>(0, stream_.gcount())));
  stream_.clear();
  const std::size_t cut = text.find_first_of("\r\n");
  if (cut != std::string::npos) text.resize(cut);
  return text;
}

}  // namespace mura

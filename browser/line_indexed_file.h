#pragma once
// A text file whose line starts are indexed once, when it is opened, so that any line is read with
// one seek. Only the start offsets stay in memory (8 bytes a line); files of any size and line count
// are indexed. Later changes to the file are not seen.
//
// Lines end with a line feed, which is not part of the line. A file that ends with a line feed has
// one last, empty line, an empty file has one empty line, and a file whose last line has no line
// feed has no extra line.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

namespace mura {

class OffsetTable;

class LineIndexedFile {
 public:
  LineIndexedFile();
  ~LineIndexedFile();
  LineIndexedFile(const LineIndexedFile&) = delete;
  LineIndexedFile& operator=(const LineIndexedFile&) = delete;

  // Opens the file for input and indexes its lines; false when it cannot be opened.
  bool open(const std::string& name, std::ios::openmode mode = std::ios::binary);
  void close();

  // Set at construction; cleared when the file is bad or its lines could not all be indexed.
  bool ok() const { return ok_; }
  // The stream's own state: false after a failed open or a close.
  bool good() const { return stream_.good(); }
  // Lines indexed (0 without a table).
  std::size_t lineCount() const;
  std::int64_t fileSize() const { return fileSize_; }
  // Cells of the widest line (up to its first carriage return) as a list shows it.
  std::size_t longestLine() const { return longestLine_; }

  // Clears the stream's state and puts it at the start of line n; nothing for n below 0 or beyond
  // the lines indexed.
  void seekLine(std::int64_t n);
  // Line n without its line end, cut at its first carriage return, at most maxChars bytes of it;
  // empty when n is not a line of the file.
  std::string line(std::size_t n, std::size_t maxChars = static_cast<std::size_t>(-1));
  // The underlying stream, for reading the file in order.
  std::istream& stream() { return stream_; }

 private:
  void index();

  std::ifstream stream_;
  std::unique_ptr<OffsetTable> table_;
  std::int64_t fileSize_ = 0;
  std::size_t longestLine_ = 0;
  bool ok_ = true;
};

}  // namespace mura

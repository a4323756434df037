#pragma once
// Whole lines from a binary stream, read in large blocks, with the byte position of every line.
// The source owns the stream's position while it is in use: it seeks to its start and reads ahead.
#include <cstdint>
#include <istream>
#include <limits>
#include <string>
#include <vector>

namespace mura {

class LineSource {
 public:
  // Reads from start up to at most limit bytes (the end of the stream when that comes first). A line
  // longer than maxLine bytes is returned cut to maxLine + 1 bytes (the rest follows as further
  // lines), so that a reader with a length limit never holds more than that.
  LineSource(std::istream& in, std::int64_t start,
             std::int64_t limit = std::numeric_limits<std::int64_t>::max(),
             std::size_t maxLine = std::numeric_limits<std::size_t>::max());
  // The next line without its LF (a CR before it is kept); false at the end.
  bool next(std::string& line);
  // The position in the stream of the next line's first byte.
  std::int64_t position() const { return position_; }

 private:
  bool fill();

  std::istream& in_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0, end_ = 0;
  std::int64_t position_;
  std::int64_t remaining_;
  std::size_t maxLine_;
  bool ended_ = false;
};

}  // namespace mura

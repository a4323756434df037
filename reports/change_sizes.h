#pragma once
// The sizes of the files of a log's change lines, from the size file beside it (store/
// change_size_format.h), and the two numbers every machine form gives for a change: the file's size
// and the change of its size.
//
//   kind      size                  size change
//   new       its size              + its size
//   absent    its last stored size  - that size
//   redated   its size              0
//   resized   its new size          the signed difference the log holds
//
// A size is known only where the size file holds it (records made before it have none); the change of
// a re-dated or resized file is the log's own.
#include <cstdint>
#include <optional>

#include "reports/log_reader.h"
#include "store/change_size_file.h"

namespace mura {

class ChangeSizes {
 public:
  explicit ChangeSizes(LogReader& reader);
  // The size of the file of a change the reader gave; none when not known.
  std::optional<std::uint64_t> sizeOf(const LogReader::FileChange& change);

 private:
  LogReader& reader_;
  store::ChangeSizeFile file_;
  unsigned loaded_ = 0;
  bool haveLoaded_ = false;
  std::optional<std::vector<store::ChangeSize>> sizes_;  // of the record loaded
};

// The change of the file's size by the table above; none when not known.
std::optional<std::int64_t> sizeChangeOf(const loglines::ChangeLine& change, std::optional<std::uint64_t> size);

}  // namespace mura

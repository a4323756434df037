#pragma once
// A directory's files in the bytes of its drive file entry (after the count word), made where the
// directory was read: the analysis thread then only appends them in order.
#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/file_collection.h"

namespace mura {

struct EncodedFiles {
  std::uint64_t count = 0;
  std::uint64_t sizeSum = 0;  // exact; the path list keeps its low 32 bits
  std::string bytes;
};

// The same, held elsewhere.
struct FilesView {
  std::uint64_t count = 0;
  std::uint64_t sizeSum = 0;
  std::string_view bytes;
  FilesView() = default;
  FilesView(std::uint64_t files, std::uint64_t sum, std::string_view encoded) : count(files), sizeSum(sum), bytes(encoded) {}
  FilesView(const EncodedFiles& files) : count(files.count), sizeSum(files.sizeSum), bytes(files.bytes) {}
};

EncodedFiles encodeFiles(const FileCollection& files);
// Appends one file, as encodeFiles does for each.
void appendFile(EncodedFiles& out, std::uint8_t attribute, std::uint32_t timestamp, std::uint64_t size,
                std::string_view name);
// encodeFiles of any sorted files that have count() and at(i) with the fields of a FileRecord.
template <typename Files>
EncodedFiles encodeEach(const Files& files) {
  EncodedFiles out;
  out.count = files.count();
  std::size_t length = 0;
  for (std::size_t i = 0; i < files.count(); ++i) length += 1 + 4 + 4 + 1 + files.at(i).name.size();
  out.bytes.reserve(length);
  for (std::size_t i = 0; i < files.count(); ++i) {
    const auto& f = files.at(i);
    appendFile(out, f.attribute, f.timestamp, f.size, f.name);
  }
  return out;
}

}  // namespace mura

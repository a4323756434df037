/*
 * Answers lookups from an ordered set in memory, after comparing the file's time stamp and size
 * with those of the last load, so an edited list takes effect at the next lookup.
 */
#include "browser/skip_list.h"

#include <algorithm>
#include <fstream>

#include "store/files.h"

namespace mura {

SkipList::SkipList(std::string path) : path_(std::move(path)) {}

bool SkipList::contains(std::string_view directory) {
  refresh();
  return directories_.find(directory) != directories_.end();
}

void SkipList::refresh() {
  const std::optional<std::int64_t> stamp = store::modificationTime(path_);
  const std::optional<std::uint64_t> size = store::fileSize(path_);
  if (loaded_ && stamp == stamp_ && size == size_) return;
  loaded_ = true;
  stamp_ = stamp;
  size_ = size;
  // Emptied before the file is opened, so a list that can no longer be opened leaves no old
  // entries behind.
  directories_.clear();
  std::ifstream in(path_, std::ios::binary);
  if (!in) return;
  ++reads_;
  std::string line;
  while (std::getline(in, line)) {
    line.resize(std::min(line.find('\r'), line.size()));
    const std::size_t from = line.find('\\');
    if (from == std::string::npos) break;
    directories_.insert(line.substr(from));
  }
}

}  // namespace mura

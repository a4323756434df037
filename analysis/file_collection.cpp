#include "analysis/file_collection.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace mura {

void FileCollection::atFree(std::size_t index) {
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
}

void FileCollection::freeAll() {
  items_.clear();
}

bool FileCollection::search(std::string_view name, std::size_t& index) const {
  auto it = std::lower_bound(items_.begin(), items_.end(), name,
                             [](const FileRecord& r, std::string_view key) { return r.name < key; });
  index = static_cast<std::size_t>(it - items_.begin());
  return it != items_.end() && it->name == name;
}

bool FileCollection::insert(FileRecord record) {
  std::size_t index;
  if (search(record.name, index)) return false;
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), std::move(record));
  return true;
}

void FileCollection::seal() {
  if (items_.size() < 2) return;
  // The order of a stable sort by name, made by sorting small keys: the name's first eight bytes as a
  // number (high byte first, short names padded with zeros, which keeps byte order), the whole names
  // only where those tie, then the place. The records are moved once, into their places.
  struct Key {
    std::uint64_t prefix;
    std::uint32_t index;
  };
  std::vector<Key> keys(items_.size());
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const std::string& name = items_[i].name;
    std::uint64_t prefix = 0;
    for (std::size_t b = 0; b < 8; ++b)
      prefix = prefix << 8 | (b < name.size() ? static_cast<unsigned char>(name[b]) : 0u);
    keys[i] = {prefix, static_cast<std::uint32_t>(i)};
  }
  std::sort(keys.begin(), keys.end(), [this](const Key& a, const Key& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    const int c = items_[a.index].name.compare(items_[b.index].name);
    return c != 0 ? c < 0 : a.index < b.index;
  });
  std::vector<FileRecord> sorted;
  sorted.reserve(items_.size());
  for (const Key& k : keys) {
    FileRecord& r = items_[k.index];
    if (!sorted.empty() && sorted.back().name == r.name) continue;  // the first of equal names stays
    sorted.push_back(std::move(r));
  }
  items_ = std::move(sorted);
}

}  // namespace mura

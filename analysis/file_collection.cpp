/*
 * Keeps one directory's records in a vector sorted by name, which search bisects and insert relies
 * on for its place. Records appended with add() stay unsorted until seal() runs, so it must come
 * before a search or insert.
 */
#include "analysis/file_collection.h"

#include <algorithm>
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
  const auto order = nameOrder(items_.size(), [this](std::size_t i) { return std::string_view(items_[i].name); });
  std::vector<FileRecord> sorted;
  sorted.reserve(order.size());
  // Added names b, a, a give the order {1, 0}: the second a is dropped. No place occurs twice, so
  // no record is moved from twice.
  for (std::uint32_t i : order) sorted.push_back(std::move(items_[i]));
  items_ = std::move(sorted);
}

}  // namespace mura

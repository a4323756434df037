#pragma once
// The files of one directory, sorted by the byte order of their stored names, without duplicates:
// inserting a name already present leaves the collection unchanged.
//
// A directory listing is taken in with add() in search order and put in order once with seal(), which
// keeps the first of equal names, as inserting one by one would; that keeps a directory of 100,000
// files as cheap per file as one of 100.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "analysis/file_record.h"

namespace mura {

// The places of count names (nameOf(i): the name at place i) in the order of a stable sort by their
// bytes, each name once (at its first place). Small keys are sorted: the name's first eight bytes as a
// number (high byte first, short names padded with zeros, which keeps byte order) and the place; the
// whole names are compared only where those tie.
inline std::uint64_t namePrefix(std::string_view name) {
  std::uint64_t prefix = 0;
  for (std::size_t b = 0; b < 8; ++b)
    prefix = prefix << 8 | (b < name.size() ? static_cast<unsigned char>(name[b]) : 0u);
  return prefix;
}

// Sorts keys, each with the prefix of its name and a place that orders equal names, by the names'
// bytes, and keeps each name once, at its first place. nameOf(key): the key's name.
template <typename Keys, typename NameOf>
void sortByName(Keys& keys, NameOf nameOf) {
  using Key = typename Keys::value_type;
  std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    const int c = nameOf(a).compare(nameOf(b));
    return c != 0 ? c < 0 : a.place < b.place;
  });
  keys.erase(std::unique(keys.begin(), keys.end(),
                         [&](const Key& a, const Key& b) { return a.prefix == b.prefix && nameOf(a) == nameOf(b); }),
             keys.end());
}

template <typename NameOf>
std::vector<std::uint32_t> nameOrder(std::size_t count, NameOf nameOf) {
  struct Key {
    std::uint64_t prefix;
    std::uint32_t place;
  };
  std::vector<Key> keys;
  keys.reserve(count);
  for (std::size_t i = 0; i < count; ++i) keys.push_back({namePrefix(nameOf(i)), static_cast<std::uint32_t>(i)});
  sortByName(keys, [&](const Key& k) { return nameOf(k.place); });
  std::vector<std::uint32_t> order;
  order.reserve(keys.size());
  for (const Key& k : keys) order.push_back(k.place);
  return order;
}

class FileCollection {
 public:
  std::size_t count() const { return items_.size(); }
  const FileRecord& at(std::size_t index) const { return items_[index]; }
  // Removes and releases one record.
  void atFree(std::size_t index);
  // Releases every record; the collection stays usable.
  void freeAll();
  // Sorted look-up: true when the name is present; index is where it is or would go.
  bool search(std::string_view name, std::size_t& index) const;
  // Inserts in order; false (and nothing changes) when the name is present already.
  bool insert(FileRecord record);

  void add(FileRecord record) { items_.push_back(std::move(record)); }
  void seal();

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<FileRecord> items_;
};

}  // namespace mura

#pragma once
// The files of one directory, sorted by the byte order of their stored names, without duplicates:
// inserting a name already present leaves the collection unchanged.
//
// A directory listing is taken in with add() in search order and put in order once with seal(), which
// keeps the first of equal names, as inserting one by one would; that keeps a directory of 100,000
// files as cheap per file as one of 100.
#include <cstddef>
#include <string_view>
#include <vector>

#include "analysis/file_record.h"

namespace mura {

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
  void reserve(std::size_t records) { items_.reserve(records); }
  void seal();

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<FileRecord> items_;
};

}  // namespace mura

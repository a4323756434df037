#pragma once
// The drive's skip list beside a change log (extension PSK): directories whose change items are drawn
// in a colour of their own. It is read once into memory and read again only when its time stamp or
// size changes, so that drawing an item costs no file reading, however long the list.
//
// A line counts from its first "\" to its end (up to its first carriage return); the lines are taken
// in order up to the first one without a "\", which ends the list. A list that is missing or cannot be
// read holds nothing.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace mura {

class SkipList {
 public:
  explicit SkipList(std::string path);

  // True when the directory ("\" to the last "\" of an item, without the drive) is on the list.
  bool contains(std::string_view directory);
  // Times the file has been read so far.
  std::size_t reads() const { return reads_; }

 private:
  void refresh();

  std::string path_;
  std::optional<std::int64_t> stamp_;
  std::optional<std::uint64_t> size_;
  bool loaded_ = false;
  std::size_t reads_ = 0;
  std::set<std::string, std::less<>> directories_;
};

}  // namespace mura

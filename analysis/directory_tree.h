#pragma once
// The sorted set of a drive's directory paths ("C:\", "C:\DOS\", "C:\DOS\UTIL\": ascending byte order,
// so every directory comes before its subdirectories), each with the host path it names.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mura {

class TDirTreeCollection {
 public:
  struct Item {
    std::string path;  // DOS path with trailing backslash
    std::string host;
  };

  // The stored path of a subdirectory from its parent's path, its stored name and its host path.
  using ChildPath = std::function<std::string(const std::string&, const std::string&, const std::string&)>;

  // Fills the set with the root and every directory below it.
  TDirTreeCollection(const std::string& root, const std::string& hostRoot, ChildPath childPath);
  virtual ~TDirTreeCollection() = default;

  std::size_t count() const { return items_.size(); }
  const Item& at(std::size_t index) const { return items_[index]; }
  // Sorted look-up: true when present; index is where it is or would go.
  bool search(const std::string& path, std::size_t& index) const;
  // Inserts in order; false when the path is present already.
  bool insert(Item item);

 protected:
  // The recursive part: adds every directory below the path.
  virtual void scanSubdirectories(const std::string& path, const std::string& host);

 private:
  std::vector<Item> items_;
  ChildPath childPath_;
};

}  // namespace mura

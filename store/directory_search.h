#pragma once
// The directory search: one directory of one mapped tree at a time. A search never descends into
// another file system (entries on another device are left out) and never follows symbolic links.
//
// Attribute bits: 0x10 directory; 0x01 read-only when the owner has no write permission; 0x02 hidden
// when the name begins with "."; 0x04 system for everything that is neither a regular file nor a
// directory (links, devices, fifos, sockets); 0x20 archive for every regular file; 0x08 never.
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mura::store {

enum Attribute : std::uint8_t {
  attrReadOnly = 0x01,
  attrHidden = 0x02,
  attrSystem = 0x04,
  attrVolume = 0x08,
  attrDirectory = 0x10,
  attrArchive = 0x20,
};

struct DirEntry {
  std::string hostName;  // the bytes the file system returned
  std::uint8_t attr = 0;
  std::uint32_t timestamp = 0;  // DOS packed time in the low 16 bits, packed date in the high 16
  std::uint64_t size = 0;       // bytes; 0 for directories
  bool isDirectory() const { return (attr & attrDirectory) != 0; }
  // The stored form (stored_names.h), most often the host name itself, which is then not kept twice.
  const std::string& name() const { return storedForm ? *storedForm : hostName; }
  // stored empty: the host name itself.
  void setName(std::string stored) {
    if (stored.empty() || stored == hostName)
      storedForm.reset();
    else
      storedForm = std::make_unique<std::string>(std::move(stored));
  }

  DirEntry() = default;
  DirEntry(const DirEntry& other)
      : hostName(other.hostName), attr(other.attr), timestamp(other.timestamp), size(other.size),
        storedForm(other.storedForm ? std::make_unique<std::string>(*other.storedForm) : nullptr) {}
  DirEntry& operator=(const DirEntry& other) {
    if (this != &other) *this = DirEntry(other);
    return *this;
  }
  DirEntry(DirEntry&&) noexcept = default;
  DirEntry& operator=(DirEntry&&) noexcept = default;

 private:
  // When it is not the host name (seldom): apart, so that an entry takes little room.
  std::unique_ptr<std::string> storedForm;
};

// What a read of one directory found out about the directory itself.
struct DirectoryInfo {
  int error = 0;            // errno of a directory that could not be opened
  bool incomplete = false;  // opened, but entries could not be examined (no search permission, I/O)
  std::uint64_t device = 0;  // the file system the directory is on
};

// Every entry of the directory at a DOS path ("C:\" or "C:\home\ann\", the trailing backslash
// optional), "." and ".." left out, in the order the file system keeps them. False when the drive is
// unmapped or the directory cannot be opened; out is then empty.
bool readDirectory(std::string_view dosDirectory, std::vector<DirEntry>& out);

// A tree whose directories are read many times over: its root is opened once, and a directory below
// it is opened from there, so that the root's own path is not looked up again. An opening that would
// pass into another mount is refused by the system, so a directory so opened is on the root's file
// system unless its entries say otherwise (a subvolume, say): only then, or when it has no entries,
// is the directory itself examined for it. What is read is the same as without the tree. The time
// zone setting is read once for the tree: it stays as it was when the tree was opened.
class DirectoryTree {
 public:
  explicit DirectoryTree(const std::string& hostRoot);
  ~DirectoryTree();
  DirectoryTree(const DirectoryTree&) = delete;
  DirectoryTree& operator=(const DirectoryTree&) = delete;
  // The directory opened from the root, or -1 with errno set; nothing when it is to be opened by its
  // whole path (not below the root, in another mount, or the system cannot tell).
  std::optional<int> openBelow(const std::string& hostDirectory) const;
  std::uint64_t device() const { return device_; }
  const char* zone() const { return zone_; }

 private:
  int fd_ = -1;
  const char* zone_ = nullptr;  // the TZ setting
  std::string root_;  // without a trailing slash
  std::uint64_t device_ = 0;
};

// Same, for a host directory path (used by the walks, which already hold host paths). progress, when
// given, is moved on as entries are read and examined, so that another thread can tell a reader that
// is still working through a large directory from one that has lost its processor. helpers: threads a
// large directory's entries may be examined on at once (0 or 1: this one only); the entries and their
// order are the same either way. tree: the tree the directory lies in, when there is one.
bool readHostDirectory(const std::string& hostDirectory, std::vector<DirEntry>& out,
                       DirectoryInfo* info = nullptr, std::atomic<std::uint32_t>* progress = nullptr,
                       unsigned helpers = 0, const DirectoryTree* tree = nullptr);

// The file system of a host path (links not followed), or 0 when it cannot be examined.
std::uint64_t deviceOf(const std::string& hostPath);
// For a stored directory that could not be opened because it is not there: true when it may well be
// there all the same, hidden by the nearest existing directory above it (up to the drive root), which
// cannot be read or is on another file system than rootDevice (a mount over a stored directory).
bool hiddenFromTree(const std::string& hostDirectory, const std::string& hostRoot, std::uint64_t rootDevice);

// True when the DOS path names an existing directory on its drive's file system (no links followed).
bool directoryExists(std::string_view dosPath);

// The classic search interface over readDirectory: find-first with a pattern (a directory path
// followed by "*.*") and an attribute mask, then find-next. 0 means an entry was returned; "." and
// ".." come back as directories first. Entries with directory bit are returned only when the mask has
// 0x10; files of every kind always.
class DirectorySearch {
 public:
  int findFirst(std::string_view pattern, std::uint8_t attrMask);
  int findNext();
  const DirEntry& entry() const { return entries_[next_ - 1]; }

 private:
  std::vector<DirEntry> entries_;
  std::size_t next_ = 0;
  std::uint8_t mask_ = 0;
};

}  // namespace mura::store

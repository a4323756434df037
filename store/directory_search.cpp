#include "store/directory_search.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory_resource>
#include <span>
#include <system_error>
#include <thread>

#include "store/clock.h"
#include "store/drives.h"
#include "store/stored_names.h"

namespace mura::store {

namespace {

struct LinuxDirent64 {
  ino64_t d_ino;
  off64_t d_off;
  unsigned short d_reclen;
  unsigned char d_type;
  char d_name[1];
};

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

std::uint8_t attributesOf(const struct stat& st, const char* name) {
  std::uint8_t attr = 0;
  if (S_ISDIR(st.st_mode))
    attr |= attrDirectory;
  else if (S_ISREG(st.st_mode))
    attr |= attrArchive;
  else
    attr |= attrSystem;
  if ((st.st_mode & S_IWUSR) == 0) attr |= attrReadOnly;
  if (name[0] == '.') attr |= attrHidden;
  return attr;
}

// Opens a directory of a tree without passing through any symbolic link: a stored directory that has
// since become a link (or lies below one) is not part of the tree any more. The drive roots are real
// paths, so a link anywhere in the path is one inside the tree.
int openDirectory(const std::string& hostDirectory) {
  std::string trimmed;
  const std::string* at = &hostDirectory;
  if (hostDirectory.size() > 1 && hostDirectory.back() == '/') {  // "link/" would follow the link
    trimmed = hostDirectory;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    at = &trimmed;
  }
  const std::string& path = *at;
  constexpr int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  static std::atomic<bool> haveOpenat2{true};
  if (haveOpenat2) {
    struct open_how how {};
    how.flags = flags;
    how.resolve = RESOLVE_NO_SYMLINKS;
    long fd = ::syscall(SYS_openat2, AT_FDCWD, path.c_str(), &how, sizeof how);
    if (fd >= 0 || errno != ENOSYS) return static_cast<int>(fd);
    haveOpenat2 = false;
  }
  return ::open(path.c_str(), flags);
}

}  // namespace

namespace {

// An entry of a directory examined into e; false when it is left out (gone meanwhile, or a mount point).
// elsewhere: set for an entry on another file system than device.
bool examine(int dir, dev_t device, const char* zone, const char* name, DirEntry& e, bool& incomplete,
             bool& elsewhere) {
  struct stat st;
  if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT) incomplete = true;  // no search permission: the entry is unknown
    return false;                            // gone meanwhile
  }
  if (st.st_dev != device) {  // a mount point: another tree
    elsewhere = true;
    return false;
  }
  std::string_view host(name, std::strlen(name));
  e.hostName.assign(host);
  e.setName(storableAsIs(host) ? std::string() : storedName(host));  // empty: the host name
  e.attr = attributesOf(st, name);
  e.timestamp = packTimestamp(st.st_mtim.tv_sec, zone);
  e.size = S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
  return true;
}

// Examines every name into out, on this thread. Entries are reused so that their strings keep their
// storage from one directory to the next.
void examineAll(int dir, dev_t device, const char* zone, std::span<const char* const> names,
                std::vector<DirEntry>& out, bool& incomplete, bool& elsewhere,
                std::atomic<std::uint32_t>* progress) {
  if (out.capacity() < names.size()) out.reserve(names.size());
  std::size_t used = 0;
  for (const char* name : names) {
    if (progress) progress->fetch_add(1, std::memory_order_relaxed);
    if (used == out.size()) out.emplace_back();
    if (examine(dir, device, zone, name, out[used], incomplete, elsewhere)) ++used;
  }
  out.resize(used);
}

// A directory this large has its entries examined on several threads: one thread alone would take
// tens of milliseconds for it, while everything after it waits.
constexpr std::size_t sharedFrom = 4096;
constexpr std::size_t namesPerHelper = 1024;

}  // namespace

DirectoryTree::DirectoryTree(const std::string& hostRoot) : zone_(std::getenv("TZ")), root_(hostRoot) {
  while (!root_.empty() && root_.back() == '/') root_.pop_back();
  fd_ = openDirectory(hostRoot);
  struct stat self;
  if (fd_ >= 0 && ::fstat(fd_, &self) == 0) {
    device_ = static_cast<std::uint64_t>(self.st_dev);
  } else if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

DirectoryTree::~DirectoryTree() {
  if (fd_ >= 0) ::close(fd_);
}

std::optional<int> DirectoryTree::openBelow(const std::string& hostDirectory) const {
  if (fd_ < 0 || hostDirectory.ends_with('/')) return std::nullopt;
  const char* relative = ".";
  if (hostDirectory.size() > root_.size() && hostDirectory.starts_with(root_) && hostDirectory[root_.size()] == '/')
    relative = hostDirectory.c_str() + root_.size() + 1;
  else if (hostDirectory != root_)
    return std::nullopt;
  struct open_how how {};
  how.flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_XDEV;
  const long fd = ::syscall(SYS_openat2, fd_, relative, &how, sizeof how);
  if (fd >= 0) return static_cast<int>(fd);
  // Across a mount point, or a system that cannot tell: by the whole path, as without the tree.
  if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == E2BIG) return std::nullopt;
  return -1;
}

bool readHostDirectory(const std::string& hostDirectory, std::vector<DirEntry>& out, DirectoryInfo* info,
                       std::atomic<std::uint32_t>* progress, unsigned helpers, const DirectoryTree* tree) {
  DirectoryInfo ignored;
  if (info == nullptr) info = &ignored;
  *info = DirectoryInfo{};
  const std::optional<int> below = tree ? tree->openBelow(hostDirectory) : std::nullopt;
  Descriptor dir(below ? *below : openDirectory(hostDirectory));
  struct stat self;
  if (dir.get() < 0 || (!below && ::fstat(dir.get(), &self) != 0)) {
    info->error = errno;
    out.clear();
    return false;
  }
  // Opened from the tree: on the root's file system, as its entries are to show.
  const dev_t device = below ? static_cast<dev_t>(tree->device()) : self.st_dev;
  info->device = static_cast<std::uint64_t>(device);
  bool elsewhere = false;  // an entry on another file system
  // A directory opened from the tree whose entries do not all show it on the root's file system (or
  // that has none) is examined after all; one that is on another is read again by its whole path.
  auto confirmed = [&]() {
    if (!below || (!elsewhere && !out.empty())) return true;
    struct stat mine;
    if (::fstat(dir.get(), &mine) != 0) return false;
    return mine.st_dev == device;
  };
  // One buffer per thread, reused by every directory of a walk: the records of most directories, and
  // the call that finds the end, fit in it. Only a directory whose records need more than it takes a
  // buffer of its own, grown as its records come in.
  alignas(8) static thread_local std::array<char, 64 * 1024> buffer;
  // Room that a call is still given: more than any one record (a 255-byte name takes 280).
  constexpr std::size_t leastRoom = 4096;
  // Kept here rather than per thread: a thread's own heap blocks would outlive a run that ends while
  // the reading threads are in the middle of a directory. Most directories' names fit on the stack.
  std::array<std::byte, 8 * 1024> nameRoom;
  std::pmr::monotonic_buffer_resource nameArena(nameRoom.data(), nameRoom.size());
  std::pmr::vector<const char*> names(&nameArena);
  names.reserve(256);
  std::vector<char> more;  // the records after the first buffer's
  std::size_t first = 0;   // bytes of records in the first buffer
  for (;;) {
    char* into;
    std::size_t room;
    if (more.empty() && buffer.size() - first >= leastRoom) {
      into = buffer.data() + first;
      room = buffer.size() - first;
    } else {
      const std::size_t at = more.size();
      more.resize(at + buffer.size());
      into = more.data() + at;
      room = buffer.size();
    }
    long n = ::syscall(SYS_getdents64, dir.get(), into, room);
    const std::size_t got = static_cast<std::size_t>(std::max(n, 0L));
    if (!more.empty()) {
      more.resize(more.size() - room + got);
    } else {
      first += got;
    }
    if (n <= 0) {  // end, or an error part-way: keep what was read
      if (n < 0) info->incomplete = true;
      break;
    }
    if (progress) progress->fetch_add(1, std::memory_order_relaxed);
  }
  auto collect = [&names](const char* records, std::size_t length) {
    for (std::size_t at = 0; at < length;) {
      const auto* d = reinterpret_cast<const LinuxDirent64*>(records + at);
      at += d->d_reclen;
      const char* name = d->d_name;
      if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
      names.push_back(name);
    }
  };
  collect(buffer.data(), first);
  collect(more.data(), more.size());
  // The time zone setting once for the directory (or the tree), not once for every stamp.
  const char* zone = tree ? tree->zone() : std::getenv("TZ");
  if (names.size() < sharedFrom || helpers < 2) {
    examineAll(dir.get(), device, zone, names, out, info->incomplete, elsewhere, progress);
    return confirmed() || readHostDirectory(hostDirectory, out, info, progress, helpers);
  }
  // Each helper examines a run of the names into the entries of the same places, allocating nothing
  // of its own; the entries left out are then squeezed out in order.
  const std::size_t parts = std::min<std::size_t>(helpers, names.size() / namesPerHelper);
  if (out.size() < names.size()) out.resize(names.size());
  std::vector<char> kept(names.size(), 0);
  std::vector<char> incomplete(parts, 0), away(parts, 0);
  auto examineRun = [&](std::size_t k) {
    bool missed = false, other = false;
    for (std::size_t i = names.size() * k / parts; i < names.size() * (k + 1) / parts; ++i) {
      if (progress) progress->fetch_add(1, std::memory_order_relaxed);
      kept[i] = examine(dir.get(), device, zone, names[i], out[i], missed, other);
    }
    incomplete[k] = missed;
    away[k] = other;
  };
  {
    std::vector<std::jthread> threads;
    std::size_t k = 1;
    try {
      for (; k < parts; ++k) threads.emplace_back(examineRun, k);
    } catch (const std::system_error&) {
      // No thread to be had (a process limit): the runs left are examined here.
      for (; k < parts; ++k) examineRun(k);
    }
    examineRun(0);
  }
  std::size_t used = 0;
  for (std::size_t i = 0; i < names.size(); ++i)
    if (kept[i]) {
      if (used != i) std::swap(out[used], out[i]);
      ++used;
    }
  out.resize(used);
  info->incomplete = info->incomplete || std::find(incomplete.begin(), incomplete.end(), 1) != incomplete.end();
  elsewhere = std::find(away.begin(), away.end(), 1) != away.end();
  return confirmed() || readHostDirectory(hostDirectory, out, info, progress, helpers);
}

std::uint64_t deviceOf(const std::string& hostPath) {
  struct stat st;
  return ::lstat(hostPath.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_dev) : 0;
}

bool hiddenFromTree(const std::string& hostDirectory, const std::string& hostRoot, std::uint64_t rootDevice) {
  std::string path = hostDirectory;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  while (path.size() > hostRoot.size()) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return false;
    path.resize(slash == 0 ? 1 : slash);
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) {
      // Not there, or a file stands in place of a directory above it: look further up.
      if (errno == ENOENT || errno == ENOTDIR) continue;
      return true;  // cannot be examined: whatever is below it is unknown
    }
    if (!S_ISDIR(st.st_mode)) return false;
    if (static_cast<std::uint64_t>(st.st_dev) != rootDevice) return true;
    return ::faccessat(AT_FDCWD, path.c_str(), R_OK | X_OK, AT_EACCESS) != 0;
  }
  return false;
}

bool readDirectory(std::string_view dosDirectory, std::vector<DirEntry>& out) {
  auto host = hostPath(dosDirectory);
  if (!host) {
    out.clear();
    return false;
  }
  return readHostDirectory(*host, out);
}

bool directoryExists(std::string_view dosPath) {
  auto host = hostPath(dosPath);
  if (!host) return false;
  Descriptor dir(openDirectory(*host));
  return dir.get() >= 0;
}

int DirectorySearch::findFirst(std::string_view pattern, std::uint8_t attrMask) {
  constexpr int noMoreFiles = 18, pathNotFound = 3;
  std::string_view directory = pattern;
  if (directory.ends_with("*.*")) directory.remove_suffix(3);
  entries_.clear();
  next_ = 0;
  mask_ = attrMask;
  std::vector<DirEntry> found;
  if (!readDirectory(directory, found)) return pathNotFound;
  if (mask_ & attrDirectory) {
    DirEntry dot;
    dot.attr = attrDirectory;
    dot.hostName = ".";
    entries_.push_back(dot);
    dot.hostName = "..";
    entries_.push_back(dot);
  }
  for (auto& e : found)
    if (!e.isDirectory() || (mask_ & attrDirectory)) entries_.push_back(std::move(e));
  return entries_.empty() ? noMoreFiles : findNext();
}

int DirectorySearch::findNext() {
  if (next_ >= entries_.size()) return 18;
  ++next_;
  return 0;
}

}  // namespace mura::store

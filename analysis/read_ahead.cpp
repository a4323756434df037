#include "analysis/read_ahead.h"

#include <algorithm>

#include "analysis/directory_listing.h"
#include "store/processors.h"

namespace mura {

namespace {
// Entries read ahead and not yet taken, at most (some megabytes).
constexpr std::size_t budget = 32 * 1024;
// Threads beyond this many only add contention on the directory cache.
constexpr unsigned maxThreads = 32;
}  // namespace

Listing readListing(const std::string& hostDirectory, bool collectFiles) {
  Listing listing;
  listing.ok = store::readHostDirectory(hostDirectory, listing.entries, &listing.info);
  if (collectFiles) listing.files = recordedFiles(listing.entries);
  return listing;
}

ReadAheadPool::ReadAheadPool(unsigned threads) {
  for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

ReadAheadPool::~ReadAheadPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  for (auto& t : threads_) t.join();
}

unsigned ReadAheadPool::defaultThreads() {
  return std::min(store::availableProcessors(), maxThreads);
}

ReadAheadPool::Handle ReadAheadPool::walk(std::string hostDirectory) {
  auto slot = std::make_shared<Slot>();
  slot->path = std::move(hostDirectory);
  slot->expand = true;
  queueChildren({slot});
  return slot;
}

std::vector<ReadAheadPool::Handle> ReadAheadPool::inOrder(std::vector<std::string> hostDirectories,
                                                          bool collectFiles) {
  std::vector<Handle> slots;
  slots.reserve(hostDirectories.size());
  for (auto& path : hostDirectories) {
    slots.push_back(std::make_shared<Slot>());
    slots.back()->path = std::move(path);
    slots.back()->collect = collectFiles;
  }
  if (threads_.empty() || slots.empty()) return slots;
  std::size_t idle;
  {
    std::lock_guard lock(mutex_);
    for (const auto& slot : slots) {
      slot->state.store(queued, std::memory_order_relaxed);
      jobs_.push_front(slot);
    }
    idle = idle_;
  }
  wake(slots.size(), idle);
  return slots;
}

void ReadAheadPool::read(Slot& slot, bool byWorker) {
  Listing listing = readListing(slot.path, slot.collect);
  std::vector<Handle> children;
  if (slot.expand) {
    for (const auto& entry : listing.entries) {
      if (!isSubdirectory(entry)) continue;
      auto child = std::make_shared<Slot>();
      child->path = hostChild(slot.path, entry.hostName);
      child->expand = true;
      children.push_back(std::move(child));
    }
  }
  std::size_t n = byWorker ? listing.entries.size() + 1 : 0;
  bool waited;
  {
    std::lock_guard lock(slot.mutex);
    slot.listing = std::move(listing);
    slot.children = children;
    slot.counted = n;
    outstanding_.fetch_add(n, std::memory_order_relaxed);
    slot.state.store(done, std::memory_order_release);
    waited = slot.waited;
  }
  if (waited) slot.ready.notify_one();
  if (byWorker) queueChildren(children);
}

// Children go on top of the jobs, the first on the very top: the walk wants it next.
void ReadAheadPool::queueChildren(const std::vector<Handle>& children) {
  if (threads_.empty() || outstanding_.load(std::memory_order_relaxed) > budget) return;
  std::size_t added = 0, idle;
  {
    std::lock_guard lock(mutex_);
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      int expected = unclaimed;
      if (!(*it)->state.compare_exchange_strong(expected, queued)) continue;
      jobs_.push_back(*it);
      ++added;
    }
    idle = idle_;
  }
  wake(added, idle);
}

// One idle worker is woken; each worker that takes a job wakes the next while jobs are left, so that
// the wake-ups, each a system call, are spread over the workers rather than made by the analysis.
void ReadAheadPool::wake(std::size_t jobs, std::size_t idle) {
  if (jobs > 0 && idle > 0) wake_.notify_one();
}

Listing ReadAheadPool::take(const Handle& handle, std::vector<Handle>* subdirectories) {
  Slot& slot = *handle;
  // A directory no worker has started is read here rather than waited for.
  int expected = unclaimed;
  bool claimed = slot.state.compare_exchange_strong(expected, reading);
  if (!claimed && expected == queued) claimed = slot.state.compare_exchange_strong(expected, reading);
  if (claimed) {
    read(slot, false);
  } else if (slot.state.load(std::memory_order_acquire) != done) {
    std::unique_lock lock(slot.mutex);
    slot.waited = true;
    slot.ready.wait(lock, [&] { return slot.state.load(std::memory_order_acquire) == done; });
  }
  std::lock_guard lock(slot.mutex);
  outstanding_.fetch_sub(slot.counted, std::memory_order_relaxed);
  slot.counted = 0;
  if (subdirectories) {
    *subdirectories = std::move(slot.children);
    queueChildren(*subdirectories);
  }
  slot.children.clear();
  return std::move(slot.listing);
}

void ReadAheadPool::work() {
  for (;;) {
    Handle slot;
    bool passOn;
    {
      std::unique_lock lock(mutex_);
      ++idle_;
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      --idle_;
      if (stopping_) return;
      slot = std::move(jobs_.back());
      jobs_.pop_back();
      passOn = !jobs_.empty() && idle_ > 0;
    }
    if (passOn) wake_.notify_one();
    // The analysis may have taken it meanwhile.
    int expected = queued;
    if (slot->state.compare_exchange_strong(expected, reading)) read(*slot, true);
  }
}

}  // namespace mura

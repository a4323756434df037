#include "analysis/read_ahead.h"

#include <algorithm>

#include "analysis/directory_listing.h"

namespace mura {

namespace {
// A directory takes some microseconds to read; waiting that long awake is cheaper than a sleep and a
// wake-up on either side.
constexpr int spins = 2000;
// Entries read ahead and not yet taken, at most (some megabytes).
constexpr std::size_t budget = 32 * 1024;
}  // namespace

Listing readListing(const std::string& hostDirectory) {
  Listing listing;
  listing.ok = store::readHostDirectory(hostDirectory, listing.entries);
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
  return std::clamp(std::thread::hardware_concurrency() / 2, 1u, 8u);
}

ReadAheadPool::Handle ReadAheadPool::walk(std::string hostDirectory) {
  auto slot = std::make_shared<Slot>();
  slot->path = std::move(hostDirectory);
  slot->expand = true;
  queueChildren({slot});
  return slot;
}

ReadAheadPool::Handle ReadAheadPool::inOrder(std::string hostDirectory) {
  auto slot = std::make_shared<Slot>();
  slot->path = std::move(hostDirectory);
  if (!threads_.empty()) {
    slot->state = 1;
    std::lock_guard lock(mutex_);
    jobs_.push_front(slot);
    queued_.fetch_add(1, std::memory_order_release);
  }
  wake_.notify_one();
  return slot;
}

void ReadAheadPool::read(Slot& slot, bool byWorker) {
  Listing listing = readListing(slot.path);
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
  {
    std::lock_guard lock(slot.mutex);
    slot.listing = std::move(listing);
    slot.children = children;
    slot.counted = n;
    outstanding_.fetch_add(n, std::memory_order_relaxed);
    slot.state.store(2, std::memory_order_release);
  }
  slot.ready.notify_one();
  if (byWorker) queueChildren(children);
}

// Children go on top of the jobs, the first on the very top: the walk wants it next.
void ReadAheadPool::queueChildren(const std::vector<Handle>& children) {
  if (threads_.empty() || outstanding_.load(std::memory_order_relaxed) > budget) return;
  std::size_t added = 0;
  {
    std::lock_guard lock(mutex_);
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      int expected = 0;
      if (!(*it)->state.compare_exchange_strong(expected, 1)) continue;
      jobs_.push_back(*it);
      ++added;
    }
    queued_.fetch_add(added, std::memory_order_release);
  }
  if (added == 1)
    wake_.notify_one();
  else if (added > 1)
    wake_.notify_all();
}

Listing ReadAheadPool::take(const Handle& handle, std::vector<Handle>* subdirectories) {
  Slot& slot = *handle;
  int expected = 0;
  if (slot.state.compare_exchange_strong(expected, 1)) {
    read(slot, false);
  } else {
    for (int i = 0; i < spins && slot.state.load(std::memory_order_acquire) != 2; ++i)
      std::this_thread::yield();
    std::unique_lock lock(slot.mutex);
    slot.ready.wait(lock, [&] { return slot.state.load(std::memory_order_acquire) == 2; });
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
    for (int i = 0; i < spins && queued_.load(std::memory_order_acquire) == 0; ++i) std::this_thread::yield();
    Handle slot;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      slot = std::move(jobs_.back());
      jobs_.pop_back();
      queued_.fetch_sub(1, std::memory_order_relaxed);
    }
    read(*slot, true);
  }
}

}  // namespace mura

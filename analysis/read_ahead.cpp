#include "analysis/read_ahead.h"

#include <algorithm>

#include "analysis/directory_listing.h"
#include "store/processors.h"

namespace mura {

namespace {
// Entries read ahead and not yet taken, at most (some megabytes). The workers pause beyond it and go
// on once the analysis has taken a quarter of it, not at every directory it takes.
constexpr std::size_t budget = 32 * 1024;
constexpr std::size_t resume = budget / 4 * 3;
// Threads beyond this many only add contention on the directory cache.
constexpr unsigned maxThreads = 32;

void appendIndex(std::string& order, std::uint64_t index, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) order += static_cast<char>((index >> (8 * i)) & 0xFF);
}

// The heap's comparison: the job first in order on top.
struct LaterFirst {
  template <typename H>
  bool operator()(const H& a, const H& b) const {
    return a->order > b->order;
  }
};
}  // namespace

Listing readListing(const std::string& hostDirectory) {
  Listing listing;
  listing.ok = store::readHostDirectory(hostDirectory, listing.entries, &listing.info);
  listing.files = recordedFiles(listing.entries);
  listing.encoded = encodeFiles(listing.files);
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
  queue({slot});
  return slot;
}

std::vector<ReadAheadPool::Handle> ReadAheadPool::inOrder(std::vector<std::string> hostDirectories) {
  std::vector<Handle> slots;
  slots.reserve(hostDirectories.size());
  for (auto& path : hostDirectories) {
    slots.push_back(std::make_shared<Slot>());
    slots.back()->path = std::move(path);
    appendIndex(slots.back()->order, sequence_++, 8);
  }
  queue(slots);
  return slots;
}

void ReadAheadPool::read(Slot& slot, bool byWorker) {
  Listing listing = readListing(slot.path);
  std::vector<Handle> children;
  if (slot.expand) {
    for (const auto& entry : listing.entries) {
      if (!isSubdirectory(entry)) continue;
      auto child = std::make_shared<Slot>();
      child->path = hostChild(slot.path, entry.hostName);
      child->order.reserve(slot.order.size() + 4);
      child->order = slot.order;
      appendIndex(child->order, children.size(), 4);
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
    if (outstanding_.fetch_add(n, std::memory_order_relaxed) + n > budget)
      paused_.store(true, std::memory_order_relaxed);
    slot.state.store(done, std::memory_order_release);
    waited = slot.waited;
  }
  if (waited) slot.ready.notify_one();
  queue(children);
}

// One idle worker is woken; each worker that takes a job wakes the next while jobs are left, so that
// the wake-ups, each a system call, are spread over the workers rather than made by the analysis.
void ReadAheadPool::queue(const std::vector<Handle>& slots) {
  if (threads_.empty()) return;
  bool added = false, idle;
  {
    std::lock_guard lock(mutex_);
    for (const auto& slot : slots) {
      int expected = unclaimed;
      if (!slot->state.compare_exchange_strong(expected, queued)) continue;
      jobs_.push_back(slot);
      std::push_heap(jobs_.begin(), jobs_.end(), LaterFirst{});
      added = true;
    }
    idle = idle_ > 0;
  }
  if (added && idle) wake_.notify_one();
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
  std::size_t left = outstanding_.fetch_sub(slot.counted, std::memory_order_relaxed) - slot.counted;
  slot.counted = 0;
  if (left < resume && paused_.load(std::memory_order_relaxed)) {
    {
      std::lock_guard pause(mutex_);
      paused_.store(false, std::memory_order_relaxed);
    }
    wake_.notify_all();
  }
  if (subdirectories) *subdirectories = std::move(slot.children);
  slot.children.clear();
  return std::move(slot.listing);
}

void ReadAheadPool::work() {
  auto ready = [this] { return stopping_ || (!jobs_.empty() && !paused_.load(std::memory_order_relaxed)); };
  for (;;) {
    Handle slot;
    bool passOn;
    {
      std::unique_lock lock(mutex_);
      ++idle_;
      wake_.wait(lock, ready);
      --idle_;
      if (stopping_) return;
      std::pop_heap(jobs_.begin(), jobs_.end(), LaterFirst{});
      slot = std::move(jobs_.back());
      jobs_.pop_back();
      passOn = idle_ > 0 && ready();
    }
    if (passOn) wake_.notify_one();
    // The analysis may have taken it meanwhile.
    int expected = queued;
    if (slot->state.compare_exchange_strong(expected, reading)) read(*slot, true);
  }
}

}  // namespace mura

#include "analysis/read_ahead.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <utility>

#include "analysis/directory_listing.h"
#include "store/memory.h"
#include "store/processors.h"

namespace mura {

namespace {
// Entries read ahead and not yet taken, at most (about ten megabytes). The workers pause beyond it and
// go on once the analysis has taken a quarter of it, not at every directory it takes. It holds several
// directories of ten thousand entries, so that one of them does not stop the reading behind it.
constexpr std::size_t budget = 64 * 1024;
constexpr std::size_t resume = budget / 4 * 3;
// Threads beyond this many only add contention on the directory cache.
constexpr unsigned maxThreads = 32;
// A directory entry is examined in a few microseconds, and one call for the next 64 KiB of entries
// takes up to a millisecond. A worker that has moved on by neither for this long has lost its
// processor to other programs, and the analysis reads the directory itself rather than wait; one still
// moving through a large directory, or working on what it has read, is waited for, as doing it again
// here would only take longer. The analysis waits awake only when it has a processor of its own beside
// the workers; else it sleeps until the worker is done.
constexpr auto patience = std::chrono::microseconds(1000);
// Listings handed to the workers for freeing at once, a batch to a worker; beyond the second batch
// waiting for them the analysis frees them itself, so that idle workers cannot let them pile up.
constexpr std::size_t spentBatch = 64;
// Batches between two returns of the heap's free memory to the system. Large blocks are given back as
// they are freed (store::mapLargeBlocks), so what is left is the small blocks that the threads' heaps
// pass between each other.
constexpr std::size_t trimEvery = 256;

void appendIndex(std::string& order, std::uint64_t index, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) order += static_cast<char>((index >> (8 * i)) & 0xFF);
}

// The first sixteen bytes of an order, high byte first, as two numbers (zeros after a shorter one).
std::pair<std::uint64_t, std::uint64_t> orderKey(const std::string& order) {
  std::uint64_t k[2] = {0, 0};
  for (std::size_t i = 0; i < 16; ++i)
    k[i / 8] = k[i / 8] << 8 | (i < order.size() ? static_cast<unsigned char>(order[i]) : 0u);
  return {k[0], k[1]};
}
}  // namespace

Listing readListing(const std::string& hostDirectory, const ListingJob& job,
                    std::atomic<std::uint32_t>* progress, unsigned helpers, const ExcludeRules* rules,
                    const store::DirectoryTree* tree) {
  Listing listing;
  listing.ok = store::readHostDirectory(hostDirectory, listing.entries, &listing.info, progress, helpers, tree);
  if (rules) leaveOut(*rules, hostDirectory, listing.entries, listing.leftOut);
  // What is left is work on what was read, which reading again would only repeat.
  if (progress) progress->store(listed, std::memory_order_relaxed);
  for (std::size_t i = 0; i < listing.entries.size(); ++i)
    if (isSubdirectory(listing.entries[i])) listing.subdirectories.push_back(static_cast<std::uint32_t>(i));
  const SortedFiles files(listing.entries);
  if (!job || job(listing, files)) listing.encoded = encodeFiles(files);
  return listing;
}

ReadAheadPool::ReadAheadPool(unsigned threads, const ExcludeRules* rules, const std::string& hostRoot)
    : rules_(rules),
      tree_(hostRoot.empty() ? nullptr : std::make_unique<store::DirectoryTree>(hostRoot)),
      patient_(threads >= store::availableProcessors()) {
  if (threads > 0) store::mapLargeBlocks();
  for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

ReadAheadPool::~ReadAheadPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    walkJobs_.clear();
    earlyJobs_.clear();
    orderedJobs_.clear();
    garbage_.clear();
  }
  signal(true);
  for (auto& t : threads_) t.join();
}

unsigned ReadAheadPool::defaultThreads() {
  const unsigned processors = store::availableProcessors();
  return std::min(processors <= 2 ? processors : processors - 1, maxThreads);
}

ReadAheadPool::Handle ReadAheadPool::walk(std::string hostDirectory) {
  auto slot = std::make_shared<Slot>();
  slot->path = std::move(hostDirectory);
  slot->expand = true;
  queue({slot});
  return slot;
}

std::vector<ReadAheadPool::Handle> ReadAheadPool::inOrder(std::vector<OrderedJob> jobs) {
  std::vector<Handle> slots;
  slots.reserve(jobs.size());
  for (auto& job : jobs) {
    slots.push_back(std::make_shared<Slot>());
    slots.back()->path = std::move(job.hostDirectory);
    slots.back()->then = std::move(job.then);
    slots.back()->keep = std::move(job.keep);
    slots.back()->early = job.early;
    slots.back()->order = job.early ? '\0' : '\1';
    appendIndex(slots.back()->order, sequence_++, 8);
  }
  queue(slots);
  return slots;
}

ReadAheadPool::Read ReadAheadPool::read(Slot& slot) const {
  // A large directory is shared out only where processors wait idle for it.
  const unsigned helpers = patient_ ? 0 : static_cast<unsigned>(threads_.size());
  Read r{readListing(slot.path, slot.then, &slot.progress, helpers, rules_, tree_.get()), {}};
  if (slot.expand) {
    for (const std::uint32_t i : r.listing.subdirectories) {
      const store::DirEntry& entry = r.listing.entries[i];
      auto child = std::make_shared<Slot>();
      child->path = hostChild(slot.path, entry.hostName);
      child->order.reserve(slot.order.size() + 4);
      child->order = slot.order;
      appendIndex(child->order, r.children.size(), 4);
      child->expand = true;
      r.children.push_back(std::move(child));
    }
  }
  return r;
}

void ReadAheadPool::signal(bool all) {
  epoch_.fetch_add(1, std::memory_order_release);
  if (all)
    epoch_.notify_all();
  else
    epoch_.notify_one();
}

std::size_t ReadAheadPool::push(const std::vector<Handle>& slots) {
  std::size_t added = 0;
  for (const auto& slot : slots) {
    int expected = unclaimed;
    if (!slot->state.compare_exchange_strong(expected, queued)) continue;
    Job job{orderKey(slot->order), slot};
    if (slot->expand) {
      walkJobs_.push_back(std::move(job));
      std::push_heap(walkJobs_.begin(), walkJobs_.end());
    } else {
      (slot->early ? earlyJobs_ : orderedJobs_).push_back(std::move(job));
    }
    ++added;
  }
  return added;
}

ReadAheadPool::Handle ReadAheadPool::popJob() {
  Job* first = nullptr;
  for (Job* front : {walkJobs_.empty() ? nullptr : &walkJobs_.front(),
                     earlyJobs_.empty() ? nullptr : &earlyJobs_.front(),
                     orderedJobs_.empty() ? nullptr : &orderedJobs_.front()})
    if (front && (!first || front->before(*first))) first = front;
  Handle slot = std::move(first->slot);
  if (!walkJobs_.empty() && first == &walkJobs_.front()) {
    std::pop_heap(walkJobs_.begin(), walkJobs_.end());
    walkJobs_.pop_back();
  } else {
    (!earlyJobs_.empty() && first == &earlyJobs_.front() ? earlyJobs_ : orderedJobs_).pop_front();
  }
  return slot;
}

// Idle workers are woken when there is work for them. The analysis thread wakes one, which wakes the
// next when it leaves jobs behind, so that the analysis thread makes no wake-up call per worker.
void ReadAheadPool::queue(const std::vector<Handle>& slots) {
  if (threads_.empty() || slots.empty()) return;
  std::size_t added = 0;
  {
    std::lock_guard lock(mutex_);
    added = push(slots);
  }
  if (added > 0 && idle_.load(std::memory_order_relaxed) > 0) signal(false);
}

void ReadAheadPool::resumeWhenTaken() {
  if (!paused_.load(std::memory_order_relaxed) || outstanding_.load(std::memory_order_relaxed) >= resume) return;
  {
    std::lock_guard lock(mutex_);
    paused_.store(false, std::memory_order_relaxed);
  }
  signal(true);
}

Listing ReadAheadPool::takeRead(Read r, std::vector<Handle>* subdirectories) {
  resumeWhenTaken();
  queue(r.children);
  if (subdirectories) *subdirectories = std::move(r.children);
  return std::move(r.listing);
}

Listing ReadAheadPool::take(const Handle& handle, std::vector<Handle>* subdirectories) {
  Slot& slot = *handle;
  // A directory no worker has started is read here rather than waited for.
  int state = slot.state.load(std::memory_order_acquire);
  while ((state == unclaimed || state == queued) && !slot.state.compare_exchange_weak(state, taken)) {
  }
  if (state == unclaimed || state == queued) return takeRead(read(slot), subdirectories);
  if (state == reading && patient_) {
    while ((state = slot.state.load(std::memory_order_acquire)) == reading) slot.state.wait(reading);
  } else if (state == reading) {
    auto until = std::chrono::steady_clock::now() + patience;
    std::uint32_t seen = slot.progress.load(std::memory_order_relaxed);
    for (int spins = 0; (state = slot.state.load(std::memory_order_acquire)) == reading; ++spins) {
      spinPause();
      if (spins % 64 != 0) continue;
      const auto now = std::chrono::steady_clock::now();
      if (const std::uint32_t p = slot.progress.load(std::memory_order_relaxed); p != seen || p == listed) {
        seen = p;
        until = now + patience;
      } else if (now > until && slot.state.compare_exchange_strong(state, taken)) {
        return takeRead(read(slot), subdirectories);
      }
    }
  }
  // done: the worker's listing, published by its release of the state.
  outstanding_.fetch_sub(slot.counted, std::memory_order_relaxed);
  slot.counted = 0;
  resumeWhenTaken();
  if (subdirectories) *subdirectories = std::move(slot.children);
  slot.children.clear();
  return std::move(slot.listing);
}

void ReadAheadPool::discard(Listing&& listing) {
  if (threads_.empty()) return;
  if (spent_.capacity() < spentBatch) spent_.reserve(spentBatch);
  spent_.push_back(std::move(listing));
  if (spent_.size() < spentBatch) return;
  const bool trim = ++batches_ % trimEvery == 0;
  std::vector<Listing> batch;  // freed here when two batches wait already
  {
    std::lock_guard lock(mutex_);
    trimDue_ = trimDue_ || trim;
    if (garbage_.size() < 2)
      garbage_.push_back(std::move(spent_));
    else
      batch.swap(spent_);
  }
  spent_.clear();
}

void ReadAheadPool::work() {
  // The subdirectories of the directory read last, queued in the same hold of the lock that takes the
  // next job: one hold a directory, as the lock is what every worker passes through.
  std::vector<Handle> found;
  for (;;) {
    const std::uint32_t seen = epoch_.load(std::memory_order_acquire);
    Handle slot;
    bool passOn = false;
    std::size_t added = 0;
    std::vector<Listing> garbage;
    bool trim = false;
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      added = push(found);
      if (anyJob() && !paused_.load(std::memory_order_relaxed)) {
        if (!garbage_.empty()) {
          garbage = std::move(garbage_.back());
          garbage_.pop_back();
        }
        trim = std::exchange(trimDue_, false);
        slot = popJob();
        passOn = anyJob();
      } else {
        idle_.fetch_add(1, std::memory_order_relaxed);
      }
    }
    found.clear();
    if (!slot) {
      epoch_.wait(seen, std::memory_order_acquire);
      idle_.fetch_sub(1, std::memory_order_relaxed);
      continue;
    }
    // Several new jobs are the walk's next directories, wanted soon: all idle workers are woken at
    // once (one system call).
    if (passOn && idle_.load(std::memory_order_relaxed) > 0) signal(added > 1);
    garbage.clear();
    // Returning memory stops every processor of the process for a moment; the analysis thread is not
    // the one to wait for it.
    if (trim) store::releaseFreeHeap();
    // The analysis may have taken it meanwhile.
    int expected = queued;
    if (!slot->state.compare_exchange_strong(expected, reading)) continue;
    Read r = read(*slot);
    const std::size_t n = r.listing.entries.size() + 1;
    slot->listing = std::move(r.listing);
    slot->children = r.children;
    if (!slot->early) {
      slot->counted = n;
      slot->budget = &outstanding_;
      if (outstanding_.fetch_add(n, std::memory_order_relaxed) + n > budget) paused_.store(true, std::memory_order_relaxed);
    }
    expected = reading;
    // Otherwise the analysis read it itself meanwhile: nothing of this read is used.
    if (slot->state.compare_exchange_strong(expected, done, std::memory_order_acq_rel)) {
      if (patient_) slot->state.notify_all();
      found = std::move(r.children);
    }
  }
}

}  // namespace mura

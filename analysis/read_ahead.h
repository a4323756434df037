#pragma once
// Directories read ahead on worker threads. Listing a directory is almost all system calls, so threads
// reading the next directories while the analysis works on the current one make a walk several times
// faster. The output stays one thread's: the analysis asks for a listing, gets the same entries in the
// same order as its own search would give, and appends every byte in order; what a worker makes of a
// listing (its files sorted and encoded, an in-order job's comparison) is what the analysis would.
//
// A walk directory is read with its subdirectories ahead of the walk; an in-order directory (the stored
// order of the comparison) is read in the order asked. The workers always read the directory the
// analysis will want first among those known: for a walk the first in pre-order, which is the walk's own
// order, so that what is read ahead is what comes next and not some far part of the tree. What has been
// read and not yet taken is bounded by a number of entries, so memory stays independent of the size of
// the drive: beyond it the workers wait, and the analysis reads a directory no worker has started
// itself. The workers read host paths only and touch no state of the machine layer but the directory
// search, so a fatal error that ends the program while they run cannot pull anything from under them.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "analysis/brief_lock.h"
#include "analysis/directory_changes.h"
#include "analysis/directory_listing.h"
#include "analysis/encoded_files.h"
#include "analysis/exclude_rules.h"
#include "analysis/file_collection.h"
#include "store/directory_search.h"

namespace mura {

// A directory as the reader leaves it: its entries, and its recorded files sorted and encoded, so that
// the analysis thread only appends them.
struct Listing {
  bool ok = false;  // false: the directory could not be opened
  std::vector<store::DirEntry> entries;
  EncodedFiles encoded;  // the same as the drive file stores them
  store::DirectoryInfo info;
  DirectoryChanges changes;  // what an in-order job made of it
  std::vector<store::DirEntry> leftOut;  // entries the exclude rules leave out, not in entries
  // The places of the subdirectories among entries, in order: the walks and the comparison look at
  // those only, not at every entry made on another processor.
  std::vector<std::uint32_t> subdirectories;
};

// Work on a listing with its recorded files (in name order), done where the listing is read: true when
// the files are to be encoded still (false: the job found the stored encoding the same).
using ListingJob = std::function<bool(Listing&, const SortedFiles&)>;

// The listing; job, when given, works on it before its recorded files are dropped. Entries the rules
// leave out are moved to leftOut before anything is made of the others.
// progress and helpers: as for store::readHostDirectory; progress ends at listed once the directory
// has been read.
constexpr std::uint32_t listed = 0xFFFFFFFF;
Listing readListing(const std::string& hostDirectory, const ListingJob& job = {},
                    std::atomic<std::uint32_t>* progress = nullptr, unsigned helpers = 0,
                    const ExcludeRules* rules = nullptr, const store::DirectoryTree* tree = nullptr);

class ReadAheadPool {
  struct Slot;

 public:
  using Handle = std::shared_ptr<Slot>;

  // threads 0: every listing is read by the caller when it is taken. Listings leave out what the rules
  // do (which must outlive the pool), and a walk does not read the directories they leave out.
  // hostRoot: the tree the directories lie in, opened once for them all (none: each by its path).
  explicit ReadAheadPool(unsigned threads, const ExcludeRules* rules = nullptr, const std::string& hostRoot = {});
  ~ReadAheadPool();
  ReadAheadPool(const ReadAheadPool&) = delete;
  ReadAheadPool& operator=(const ReadAheadPool&) = delete;

  // A directory of a walk: its subdirectories are read ahead as well.
  Handle walk(std::string hostDirectory);
  // A directory wanted in order, and work on its listing done where it is read (on a worker, or by the
  // analysis when it takes a directory no worker has started). The work must not touch the analysis.
  struct OrderedJob {
    std::string hostDirectory;
    ListingJob then;
    // Read before every job that is not: a large directory, which takes long enough that it must be
    // started well before the analysis reaches it. What it holds does not count against the entries
    // read ahead: the caller bounds how many it asks for.
    bool early = false;
    // What the work refers to, kept as long as the job is: the work itself then holds no more than a
    // pointer to it, and needs no block of its own.
    std::shared_ptr<const void> keep;
  };
  // Directories wanted in this order, after those asked before them: one hand-over for the whole batch,
  // so that the workers are woken once per batch rather than once per directory.
  std::vector<Handle> inOrder(std::vector<OrderedJob> jobs);
  // The listing (waiting a little for a worker that is reading it, then reading it here). For a walk directory, subdirectories receives one handle
  // per directory entry of the listing, in its order.
  Listing take(const Handle& handle, std::vector<Handle>* subdirectories = nullptr);

  // Gives a taken listing back, so that a worker frees it rather than the analysis thread.
  void discard(Listing&& listing);

  // One thread per processor the process may run on but one, which the analysis thread keeps; on two
  // processors two, as a single reader beside the analysis would read just the directory it waits for.
  static unsigned defaultThreads();

 private:
  // taken: the analysis stopped waiting for a worker and read the directory itself.
  enum State { unclaimed, queued, reading, done, taken };
  struct Slot {
    std::string path;
    // The place in the order of taking: for a walk the indexes of the subdirectories down from its
    // start, 4 bytes each, high byte first, so that byte order is pre-order; else a sequence number.
    std::string order;
    bool expand = false;
    bool early = false;
    ListingJob then;
    std::shared_ptr<const void> keep;  // what then refers to
    std::atomic<int> state{unclaimed};
    std::atomic<std::uint32_t> progress{0};  // entries examined by the worker reading it
    // Written by the reader before the state becomes done.
    Listing listing;
    std::vector<Handle> children;
    // Entries added to the read-ahead budget, given back when taken, or when the directory is dropped
    // without being taken (a subtree the walk leaves out).
    std::size_t counted = 0;
    std::atomic<std::size_t>* budget = nullptr;
    Slot() = default;
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;
    ~Slot() {
      if (budget) budget->fetch_sub(counted, std::memory_order_relaxed);
    }
  };
  struct Read {
    Listing listing;
    std::vector<Handle> children;
  };
  Read read(Slot& slot) const;
  Listing takeRead(Read read, std::vector<Handle>* subdirectories);
  void resumeWhenTaken();
  std::size_t push(const std::vector<Handle>& slots);  // under mutex_: the jobs added
  void queue(const std::vector<Handle>& slots);
  void signal(bool all);
  void work();

  // Workers sleep on the epoch, which every hand-over of work moves on: waking them never waits.
  // Each of the words that several threads write has a cache line of its own: sharing one, each
  // thread's write would take the line from the others' reads of another word.
  static constexpr std::size_t line = 64;
  alignas(line) std::atomic<std::uint32_t> epoch_{0};
  alignas(line) BriefLock mutex_;
  // A job waiting, with the beginning of its order at hand: the comparisons then seldom look at the
  // slots (the lock is held meanwhile).
  struct Job {
    std::pair<std::uint64_t, std::uint64_t> key;
    Handle slot;
    bool before(const Job& other) const {
      if (key != other.key) return key < other.key;
      return slot->order < other.slot->order;
    }
    // The heap's order: the job first in order on top.
    bool operator<(const Job& other) const { return other.before(*this); }
  };
  // A walk's directories are found in any order and wait in a heap; in-order ones are asked for in
  // their order and wait in turn, the early ones apart. The first in order of the three goes first.
  std::vector<Job> walkJobs_;  // a heap: the front is the first in order
  std::deque<Job> earlyJobs_, orderedJobs_;
  bool anyJob() const { return !walkJobs_.empty() || !earlyJobs_.empty() || !orderedJobs_.empty(); }
  Handle popJob();  // under mutex_, with a job waiting
  std::uint64_t sequence_ = 0;   // of the in-order directories
  alignas(line) std::atomic<unsigned> idle_{0};       // workers waiting for work
  alignas(line) std::atomic<std::size_t> outstanding_{0};  // entries read and not yet taken
  alignas(line) std::atomic<bool> paused_{false};  // outstanding_ went beyond the budget; set back under mutex_
  bool stopping_ = false;
  const ExcludeRules* rules_;
  std::unique_ptr<store::DirectoryTree> tree_;
  const bool patient_;  // no processor left for the analysis thread: it sleeps while a worker reads
  std::vector<Listing> spent_;    // discarded, not yet handed over (the analysis thread's own)
  std::vector<std::vector<Listing>> garbage_;  // batches handed over, for the next workers that take a job
  bool trimDue_ = false;          // that worker then returns the heap's free memory to the system
  std::size_t batches_ = 0;       // handed over so far
  std::vector<std::thread> threads_;
};

}  // namespace mura

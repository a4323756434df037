#include "tv/data/memory.h"

#include <cstdlib>
#include <new>

namespace {

struct SafetyPool {
  void* block = nullptr;
  std::size_t size = 0;
  bool forced = false;
  bool handlerInstalled = false;
};

SafetyPool& pool() {
  static SafetyPool p;
  return p;
}

// Called by operator new when the heap is out of memory: give the pool back and let new try again.
// With the pool already gone, fall back to the standard failure (std::bad_alloc).
void releasePoolOnShortage() {
  SafetyPool& p = pool();
  if (p.block == nullptr) {
    std::set_new_handler(nullptr);
    return;
  }
  std::free(p.block);
  p.block = nullptr;
}

void ensureHandler() {
  SafetyPool& p = pool();
  if (!p.handlerInstalled) {
    std::set_new_handler(releasePoolOnShortage);
    p.handlerInstalled = true;
  }
}

// The pool exists from program start, before the first view asks for memory.
const bool poolReady = [] {
  TVMemMgr::resizeSafetyPool();
  return true;
}();

}  // namespace

bool TVMemMgr::safetyPoolExhausted() {
  const SafetyPool& p = pool();
  return p.forced || p.block == nullptr;
}

void TVMemMgr::resizeSafetyPool(std::size_t sz) {
  SafetyPool& p = pool();
  std::free(p.block);
  p.block = nullptr;
  p.size = 0;
  if (sz > 0) {
    p.block = std::malloc(sz);
    if (p.block != nullptr) p.size = sz;
  }
  // A refilled pool can be given back again on the next shortage.
  p.handlerInstalled = false;
  ensureHandler();
}

void TVMemMgr::setExhaustedForTesting(bool exhausted) {
  pool().forced = exhausted;
}

std::size_t TVMemMgr::safetyPoolSize() {
  const SafetyPool& p = pool();
  return p.block == nullptr ? 0 : p.size;
}

#pragma once
// The heap safety pool. A block is held in reserve; when an allocation fails, the pool is given back
// to the heap so the failing allocation and the code that reports the shortage can still run, and
// safetyPoolExhausted() tells every later check that memory ran out. resizeSafetyPool() refills it.
// Tests force the exhausted state to reach the low-memory paths without exhausting the machine.
#include <cstddef>

class TVMemMgr {
 public:
  static constexpr std::size_t defaultSafetyPoolSize = 64 * 1024;

  static bool safetyPoolExhausted();
  // Frees the pool and allocates one of sz bytes (0: no pool, which counts as exhausted).
  static void resizeSafetyPool(std::size_t sz = defaultSafetyPoolSize);
  static void clearSafetyPool() { resizeSafetyPool(0); }
  static void setExhaustedForTesting(bool exhausted);
  static std::size_t safetyPoolSize();
};

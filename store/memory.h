#pragma once
// Memory queries. Linux has no heap walk: free memory is the system's available memory, and low
// memory is what the program's safety pool reports (wired by the program; tests can force it).
#include <cstdint>

namespace mura::store {

// Bytes of memory available to the program (MemAvailable); never negative on Linux.
std::int64_t freeMemory();

// Gives the free memory of the heap back to the system. Worker threads that allocate what another
// thread frees leave free space spread over their heaps, which the heap keeps otherwise.
void releaseFreeHeap();
// Blocks from 256 KiB up get pages of their own, given back when freed. The heap otherwise raises that
// bound to the largest block freed so far, and a large directory's listing then stays in the heap of
// whichever thread made it: with many threads, one such high-water mark each.
void mapLargeBlocks();

// True when the safety pool is used up: the probe the program installed, or the forced state.
bool memoryLow();
void setMemoryLowProbe(bool (*probe)());
// Tests: make memoryLow() report exhaustion (true) or defer to the probe again (false).
void forceMemoryLow(bool low);

}  // namespace mura::store

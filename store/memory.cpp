/*
 * Asks the system for available memory, tunes the glibc heap, and answers whether memory is low
 * from a probe or a forced flag; the flag wins without the probe being called.
 */
#include "store/memory.h"

#include <malloc.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace mura::store {

namespace {

bool (*lowProbe)() = nullptr;
bool forcedLow = false;

}  // namespace

std::int64_t freeMemory() {
  std::ifstream in("/proc/meminfo");
  std::string key;
  std::int64_t value = 0;
  std::string unit;
  while (in >> key >> value) {
    // Takes the rest of the line, so that the next key starts a line.
    std::getline(in, unit);
    if (key == "MemAvailable:") return value * 1024;
  }
  // Without a MemAvailable line, free pages are counted instead; 0 means unknown or none.
  long pages = ::sysconf(_SC_AVPHYS_PAGES), size = ::sysconf(_SC_PAGESIZE);
  return pages > 0 && size > 0 ? static_cast<std::int64_t>(pages) * size : 0;
}

void releaseFreeHeap() {
  ::malloc_trim(0);
}

void mapLargeBlocks() {
  ::mallopt(M_MMAP_THRESHOLD, 256 * 1024);
}

bool memoryLow() {
  return forcedLow || (lowProbe != nullptr && lowProbe());
}

void setMemoryLowProbe(bool (*probe)()) {
  lowProbe = probe;
}

void forceMemoryLow(bool low) {
  forcedLow = low;
}

}  // namespace mura::store

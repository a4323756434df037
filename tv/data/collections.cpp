/*
 * Stores untyped item pointers in one contiguous array and keeps that array sorted for the derived
 * collections. Insertions end in atInsert, which makes room through setLimit before shifting the
 * tail; removals end in atRemove, which closes the gap. Releasing an item is left to the virtual
 * freeItem, while searching and ordering rest on keyOf and compare. Failures go to error, and
 * callers still return cleanly afterwards in case an override does not abort.
 */
#include "tv/data/collections.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

char* newStr(const char* s) {
  // Building a string_view from a null pointer is undefined, so null is answered before the
  // conversion.
  if (s == nullptr) return nullptr;
  return newStr(std::string_view(s));
}

char* newStr(std::string_view s) {
  char* p = new char[s.size() + 1];
  std::memcpy(p, s.data(), s.size());
  // A string_view need not end in a zero byte, so the terminator is written here rather than
  // copied.
  p[s.size()] = '\0';
  return p;
}

TNSCollection::TNSCollection(ccIndex aLimit, ccIndex aDelta) : delta(aDelta < 0 ? 0 : aDelta) {
  setLimit(aLimit);
}

// By now the derived part is gone and freeItem resolves to the empty base version. Derived
// destructors have already run freeAll, which leaves count at 0, so nothing is released twice.
TNSCollection::~TNSCollection() {
  if (shouldDelete) freeAll();
  delete[] items;
}

void TNSCollection::shutDown() {
  if (shouldDelete) freeAll();
  // When the items are not owned, freeAll was skipped and count is still set. It must be 0 before
  // setLimit(0), which refuses to go below count and would otherwise keep the array.
  removeAll();
  setLimit(0);
  TObject::shutDown();
}

void* TNSCollection::at(ccIndex index) const {
  if (index < 0 || index >= count) {
    // The cast is needed because error is a non-const virtual, while at is callable on a const
    // collection.
    const_cast<TNSCollection*>(this)->error(coIndexError, index);
    return nullptr;
  }
  return items[index];
}

ccIndex TNSCollection::indexOf(void* item) {
  for (ccIndex i = 0; i < count; ++i)
    if (items[i] == item) return i;
  return -1;
}

void TNSCollection::atFree(ccIndex index) {
  void* item = at(index);
  atRemove(index);
  // The item is released only after it has left the array, so freeItem never sees a collection
  // that still holds it.
  freeItem(item);
}

void TNSCollection::atRemove(ccIndex index) {
  if (index < 0 || index >= count) {
    error(coIndexError, index);
    return;
  }
  --count;
  // count is already reduced, so count - index is the number of items behind the gap. Removing
  // index 1 of 5 moves 3 pointers; removing the last moves none.
  std::memmove(items + index, items + index + 1, sizeof(void*) * static_cast<std::size_t>(count - index));
}

void TNSCollection::remove(void* item) {
  ccIndex i = indexOf(item);
  if (i >= 0) atRemove(i);
}

// Forgets the items without releasing them and keeps the array for reuse.
void TNSCollection::removeAll() {
  count = 0;
}

void TNSCollection::free(void* item) {
  ccIndex i = indexOf(item);
  // An item that is not in the collection is left alone, not released.
  if (i < 0) return;
  atRemove(i);
  freeItem(item);
}

void TNSCollection::freeAll() {
  // Items are released before the count drops, so a freeItem that looks at the collection sees it whole.
  for (ccIndex i = 0; i < count; ++i) freeItem(items[i]);
  count = 0;
}

void TNSCollection::atInsert(ccIndex index, void* item) {
  if (index < 0 || index > count) {
    error(coIndexError, index);
    return;
  }
  if (count == limit) {
    if (delta == 0 || limit > std::numeric_limits<ccIndex>::max() - delta) {
      error(coOverflow, count);
      return;
    }
    // Large collections grow by half their size, so filling one stays linear; small ones by delta.
    ccIndex step = std::max(delta, count / 2);
    // Half the count may overflow the index type where delta still fits, so fall back to the
    // smaller step.
    if (limit > std::numeric_limits<ccIndex>::max() - step) step = delta;
    setLimit(count + step);
    if (count == limit) return;  // growth failed; error() has been told
  }
  std::memmove(items + index + 1, items + index, sizeof(void*) * static_cast<std::size_t>(count - index));
  items[index] = item;
  ++count;
}

void TNSCollection::atPut(ccIndex index, void* item) {
  if (index < 0 || index >= count) {
    error(coIndexError, index);
    return;
  }
  items[index] = item;
}

ccIndex TNSCollection::insert(void* item) {
  ccIndex i = count;
  atInsert(i, item);
  return i;
}

void TNSCollection::error(ccIndex code, ccIndex info) {
  std::fprintf(stderr,
               code == coIndexError ? "Collection index %d out of range\n"
                                    : "Collection cannot grow beyond %d items\n",
               info);
  std::abort();
}

void* TNSCollection::firstThat(ccTestFunc test, void* arg) {
  for (ccIndex i = 0; i < count; ++i)
    if (test(items[i], arg)) return items[i];
  return nullptr;
}

void* TNSCollection::lastThat(ccTestFunc test, void* arg) {
  for (ccIndex i = count; i-- > 0;)
    if (test(items[i], arg)) return items[i];
  return nullptr;
}

void TNSCollection::forEach(ccAppFunc action, void* arg) {
  for (ccIndex i = 0; i < count; ++i) action(items[i], arg);
}

// Closes up null entries in place and keeps the order of the rest: a, null, b becomes a, b with
// count 2. The limit is unchanged.
void TNSCollection::pack() {
  ccIndex j = 0;
  for (ccIndex i = 0; i < count; ++i)
    if (items[i] != nullptr) items[j++] = items[i];
  count = j;
}

void TNSCollection::setLimit(ccIndex aLimit) {
  // Shrinking stops at count, so changing the limit never drops an item.
  if (aLimit < count) aLimit = count;
  if (aLimit < 0) aLimit = 0;
  if (aLimit == limit) return;
  void** grown = nullptr;
  if (aLimit > 0) {
    // The non-throwing form lets a failure reach error() instead of raising std::bad_alloc. The
    // old array is still untouched at that point, so items and limit stay valid.
    grown = new (std::nothrow) void*[static_cast<std::size_t>(aLimit)];
    if (grown == nullptr) {
      error(coOverflow, count);
      return;
    }
    if (count > 0) std::memcpy(grown, items, sizeof(void*) * static_cast<std::size_t>(count));
  }
  delete[] items;
  items = grown;
  limit = aLimit;
}

void TNSCollection::freeItem(void*) {}

// Halves the range until lo is the first item not below the key. For keys a, c, c, e and key c, hi
// drops to 2 and then 1, lo rises to 1, and index is 1. A key above all others ends at count,
// which is why lo is checked before items[lo] is read.
bool TSortedCollection::search(void* key, ccIndex& index) {
  ccIndex lo = 0;
  ccIndex hi = count;
  while (lo < hi) {
    ccIndex mid = lo + (hi - lo) / 2;
    if (compare(keyOf(items[mid]), key) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  index = lo;
  return lo < count && compare(keyOf(items[lo]), key) == 0;
}

ccIndex TSortedCollection::indexOf(void* item) {
  ccIndex i;
  if (!search(keyOf(item), i)) return -1;
  // Equal keys sit side by side, so walk the run to find this very pointer. Another item with the
  // same key does not count as a match.
  for (; i < count && compare(keyOf(items[i]), keyOf(item)) == 0; ++i)
    if (items[i] == item) return i;
  return -1;
}

ccIndex TSortedCollection::insert(void* item) {
  ccIndex i;
  if (search(keyOf(item), i) && !duplicates) {
    // Inserting the pointer already stored must not release it, as the collection would keep a
    // dangling item.
    if (items[i] != item) freeItem(item);
    return i;
  }
  if (duplicates) {
    // Equal keys keep their order of insertion.
    while (i < count && compare(keyOf(items[i]), keyOf(item)) == 0) ++i;
  }
  atInsert(i, item);
  return i;
}

TStringCollection::~TStringCollection() {
  if (shouldDelete) freeAll();
}

int TStringCollection::compare(void* key1, void* key2) {
  return std::strcmp(static_cast<const char*>(key1), static_cast<const char*>(key2));
}

// Matches the new char[] in newStr, so strings allocated in another way must not be put in.
void TStringCollection::freeItem(void* item) {
  delete[] static_cast<char*>(item);
}

TFileCollection::~TFileCollection() {
  if (shouldDelete) freeAll();
}

int compareSearchRecs(const TSearchRec& a, const TSearchRec& b) {
  int byName = std::strcmp(a.name, b.name);
  // Equal names compare equal whatever their attributes, so a file and a directory of the same
  // name count as duplicates. This also settles ".." against itself before the tests below.
  if (byName == 0) return 0;
  if (std::strcmp(a.name, "..") == 0) return 1;
  if (std::strcmp(b.name, "..") == 0) return -1;
  bool aDir = (a.attr & FA_DIREC) != 0;
  bool bDir = (b.attr & FA_DIREC) != 0;
  if (aDir != bDir) return aDir ? 1 : -1;
  return byName;
}

int TFileCollection::compare(void* key1, void* key2) {
  return compareSearchRecs(*static_cast<const TSearchRec*>(key1), *static_cast<const TSearchRec*>(key2));
}

void TFileCollection::freeItem(void* item) {
  delete static_cast<TSearchRec*>(item);
}

#pragma once
// Collections of item pointers that grow in steps: room for `limit` items, grown by `delta` when
// full, or by half the count once that is larger (a delta of 0 means the collection never grows). A
// collection owns its items when shouldDelete is set (the default): freeItem releases them on atFree, free,
// freeAll and destruction. A base destructor no longer reaches a derived freeItem, so a class that overrides
// freeItem also releases its items in its own destructor (if (shouldDelete) freeAll();).
//
// Sorted collections keep their items ordered by compare(keyOf(a), keyOf(b)). Without duplicates an
// item whose key is already present is refused: the collection stays as it was and the refused item is
// released, since insert took ownership of it.
#include <cstdint>
#include <string_view>

#include "tv/data/objects.h"
#include "tv/data/types.h"

using ccTestFunc = bool (*)(void* item, void* arg);
using ccAppFunc = void (*)(void* item, void* arg);

enum { coIndexError = 1, coOverflow = 2 };

// A heap copy of s (delete[] it); a null pointer for a null s.
char* newStr(const char* s);
char* newStr(std::string_view s);

class TNSCollection : public TObject {
 public:
  TNSCollection(ccIndex aLimit, ccIndex aDelta);
  ~TNSCollection() override;
  TNSCollection(const TNSCollection&) = delete;
  TNSCollection& operator=(const TNSCollection&) = delete;

  void shutDown() override;

  void* at(ccIndex index) const;
  virtual ccIndex indexOf(void* item);

  void atFree(ccIndex index);
  void atRemove(ccIndex index);
  void remove(void* item);
  void removeAll();
  void free(void* item);
  void freeAll();

  void atInsert(ccIndex index, void* item);
  void atPut(ccIndex index, void* item);
  virtual ccIndex insert(void* item);

  // Index errors and failed growth end here; the default reports on standard error and aborts, as an
  // index outside the collection is a fault of the program, not of its input.
  virtual void error(ccIndex code, ccIndex info);

  void* firstThat(ccTestFunc test, void* arg);
  void* lastThat(ccTestFunc test, void* arg);
  void forEach(ccAppFunc action, void* arg);
  template <class F>
  void forEach(F&& action) {
    for (ccIndex i = 0; i < count; ++i) action(items[i]);
  }
  template <class F>
  void* firstThat(F&& test) {
    for (ccIndex i = 0; i < count; ++i)
      if (test(items[i])) return items[i];
    return nullptr;
  }

  void pack();
  virtual void setLimit(ccIndex aLimit);

  ccIndex getCount() const { return count; }

  void** items = nullptr;
  ccIndex count = 0;
  ccIndex limit = 0;
  ccIndex delta = 0;
  bool shouldDelete = true;

 protected:
  // Releases one item; the base holds untyped pointers and cannot release them, so collections that
  // own their items override it.
  virtual void freeItem(void* item);
};

class TCollection : public TNSCollection {
 public:
  using TNSCollection::TNSCollection;
};

class TSortedCollection : public TCollection {
 public:
  using TCollection::TCollection;

  // True when an item with the key is present; index is then its position (the first of equals),
  // otherwise the position where the key would be inserted.
  virtual bool search(void* key, ccIndex& index);
  ccIndex indexOf(void* item) override;
  // The index of the item now holding the key: the new item's, or the present equal item's when a
  // duplicate was refused (and released).
  ccIndex insert(void* item) override;

  bool duplicates = false;

 protected:
  virtual void* keyOf(void* item) { return item; }
  // Negative, 0 or positive as key1 sorts before, with or after key2.
  virtual int compare(void* key1, void* key2) = 0;
};

// Items are char* made with newStr; ordered by bytes (unsigned).
class TStringCollection : public TSortedCollection {
 public:
  using TSortedCollection::TSortedCollection;
  ~TStringCollection() override;

 protected:
  int compare(void* key1, void* key2) override;
  void freeItem(void* item) override;
};

// One directory entry as a directory search returns it. Names are the host's bytes, up to 255.
struct TSearchRec {
  uchar attr = 0;
  std::uint32_t time = 0;  // packed time in the low half, packed date in the high half
  std::int64_t size = 0;
  char name[256] = {};
};

inline constexpr uchar FA_DIREC = 0x10;

// The order of a file collection: files by name, then directories by name, ".." last (names by bytes).
int compareSearchRecs(const TSearchRec& a, const TSearchRec& b);

// Items are TSearchRec* made with new. Files by name, then directories by name, ".." last.
class TFileCollection : public TSortedCollection {
 public:
  using TSortedCollection::TSortedCollection;
  ~TFileCollection() override;

  TSearchRec* at(ccIndex index) const { return static_cast<TSearchRec*>(TSortedCollection::at(index)); }

 protected:
  int compare(void* key1, void* key2) override;
  void freeItem(void* item) override;
};

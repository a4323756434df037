/*
 * Checks how collections of pointers grow, order, search and release their items. The items are
 * mostly heap objects handed over on insert, so removal, refusal of a duplicate and destruction
 * decide who has to delete them. CountingCollection makes releases countable, while the string and
 * file collections show the sorted order and the index that search reports for a missing key.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tv/data/collections.h"

namespace {

std::vector<std::string> names(TStringCollection& c) {
  std::vector<std::string> out;
  for (ccIndex i = 0; i < c.getCount(); ++i) out.emplace_back(static_cast<char*>(c.at(i)));
  return out;
}

TSearchRec* rec(const char* name, uchar attr = 0x20) {
  auto* r = new TSearchRec;
  r->attr = attr;
  std::strcpy(r->name, name);
  return r;
}

// Counts releases so ownership can be seen.
struct CountingCollection : TCollection {
  using TCollection::TCollection;
  // Releases here and not in the base: once a base destructor runs, a virtual call no longer
  // reaches this class's freeItem.
  ~CountingCollection() override {
    if (shouldDelete) freeAll();
  }
  int freed = 0;
  void freeItem(void* item) override {
    ++freed;
    delete static_cast<int*>(item);
  }
};

TEST(Collections, GrowByDeltaAndKeepOrderOnInsertAndRemove) {
  CountingCollection c(2, 3);
  for (int i = 0; i < 5; ++i) c.insert(new int(i));
  EXPECT_EQ(c.getCount(), 5);
  EXPECT_EQ(c.limit, 5);  // 2, then 2 + 3
  c.atInsert(0, new int(-1));
  EXPECT_EQ(c.limit, 8);
  EXPECT_EQ(*static_cast<int*>(c.at(0)), -1);
  EXPECT_EQ(*static_cast<int*>(c.at(5)), 4);

  void* third = c.at(3);
  EXPECT_EQ(c.indexOf(third), 3);
  c.atRemove(3);  // removed, not released
  EXPECT_EQ(c.freed, 0);
  EXPECT_EQ(c.indexOf(third), -1);
  delete static_cast<int*>(third);

  c.atFree(0);
  EXPECT_EQ(c.freed, 1);
  EXPECT_EQ(*static_cast<int*>(c.at(0)), 0);
  c.freeAll();
  // One release from atFree and four from freeAll: six items went in and one was taken out with
  // atRemove.
  EXPECT_EQ(c.freed, 5);
  EXPECT_EQ(c.getCount(), 0);
}

void overfillFixedCollection() {
  static int a, b;
  TCollection c(1, 0);
  // The items are static variables, so the collection must never try to delete them.
  c.shouldDelete = false;
  c.insert(&a);
  c.insert(&b);
}

void readPastTheEnd() {
  TStringCollection c(2, 2);
  c.at(0);
}

TEST(Collections, ZeroDeltaRefusesToGrowAndIndexErrorsAreFatal) {
  EXPECT_DEATH(overfillFixedCollection(), "cannot grow");
  EXPECT_DEATH(readPastTheEnd(), "index 0 out of range");
}

TEST(Collections, StringCollectionSortsByBytesAndRefusesDuplicates) {
  TStringCollection c(3, 3);
  for (const char* s : {"D:", "C:", "e:", "\xC3\xA9", "E:"}) c.insert(newStr(s));
  // Bytes compare as unsigned values: 0x45 (E) precedes 0x65 (e), and 0xC3 comes after all ASCII
  // characters.
  EXPECT_EQ(names(c), (std::vector<std::string>{"C:", "D:", "E:", "e:", "\xC3\xA9"}));

  // The refused copy is released by the collection (leak checkers see it); the count stays.
  ccIndex at = c.insert(newStr("D:"));
  // A refused insert returns the index of the equal item already held.
  EXPECT_EQ(at, 1);
  EXPECT_EQ(c.getCount(), 5);

  ccIndex i = -1;
  EXPECT_TRUE(c.search(const_cast<char*>("E:"), i));
  EXPECT_EQ(i, 2);
  // D: sorts before Da because the colon is 0x3A and a is 0x61, so the missing key belongs at
  // index 2, just ahead of E:.
  EXPECT_FALSE(c.search(const_cast<char*>("Da"), i));
  EXPECT_EQ(i, 2);  // where it would go
  EXPECT_FALSE(c.search(const_cast<char*>("\xFF"), i));
  EXPECT_EQ(i, 5);

  c.atFree(0);
  EXPECT_EQ(names(c).front(), "D:");
}

TEST(Collections, DuplicatesAllowedKeepInsertionOrder) {
  TStringCollection c(2, 2);
  c.duplicates = true;
  char* first = newStr("A");
  char* second = newStr("A");
  c.insert(newStr("B"));
  c.insert(first);
  c.insert(second);
  ASSERT_EQ(c.getCount(), 3);
  EXPECT_EQ(c.at(0), first);
  EXPECT_EQ(c.at(1), second);
  EXPECT_EQ(c.indexOf(second), 1);
}

TEST(Collections, FileCollectionPutsFilesThenDirectoriesThenParent) {
  TFileCollection c(2, 2);
  c.insert(rec(".."));
  c.insert(rec("B.TXT"));
  c.insert(rec("zdir", FA_DIREC));
  c.insert(rec("A.TXT"));
  c.insert(rec("adir", FA_DIREC));
  c.insert(rec("C.TXT"));
  c.insert(rec("B.TXT"));  // refused
  std::vector<std::string> got;
  for (ccIndex i = 0; i < c.getCount(); ++i) got.emplace_back(c.at(i)->name);
  EXPECT_EQ(got, (std::vector<std::string>{"A.TXT", "B.TXT", "C.TXT", "adir", "zdir", ".."}));
}

TEST(Collections, ForEachAndFirstThat) {
  TStringCollection c(4, 4);
  for (const char* s : {"one", "three", "two"}) c.insert(newStr(s));
  std::string joined;
  c.forEach([&](void* p) { joined += static_cast<char*>(p); });
  EXPECT_EQ(joined, "onethreetwo");
  auto* hit =
      static_cast<char*>(c.firstThat([](void* p) { return std::strlen(static_cast<char*>(p)) == 5; }));
  ASSERT_NE(hit, nullptr);
  EXPECT_STREQ(hit, "three");
  EXPECT_EQ(c.firstThat([](void*) { return false; }), nullptr);
}

TEST(Collections, NewStrCopiesAndPassesNullThrough) {
  // The length is given, so the zero inside the text is copied as well; comparing 5 bytes also
  // covers the terminator added after the 4.
  char* p = newStr(std::string_view("ab\0c", 4));
  EXPECT_EQ(std::memcmp(p, "ab\0c", 5), 0);
  delete[] p;
  EXPECT_EQ(newStr(static_cast<const char*>(nullptr)), nullptr);
}

}  // namespace

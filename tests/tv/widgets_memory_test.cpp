#include <gtest/gtest.h>

#include <new>

#include "tv/data/memory.h"

namespace {

TEST(SafetyPool, ReadyAtStartForcedForTestsAndRefilledByResize) {
  EXPECT_FALSE(TVMemMgr::safetyPoolExhausted());
  EXPECT_EQ(TVMemMgr::safetyPoolSize(), TVMemMgr::defaultSafetyPoolSize);

  TVMemMgr::setExhaustedForTesting(true);
  EXPECT_TRUE(TVMemMgr::safetyPoolExhausted());
  TVMemMgr::setExhaustedForTesting(false);
  EXPECT_FALSE(TVMemMgr::safetyPoolExhausted());

  TVMemMgr::clearSafetyPool();
  EXPECT_TRUE(TVMemMgr::safetyPoolExhausted());
  TVMemMgr::resizeSafetyPool(1024);
  EXPECT_FALSE(TVMemMgr::safetyPoolExhausted());
  EXPECT_EQ(TVMemMgr::safetyPoolSize(), 1024u);
  TVMemMgr::resizeSafetyPool();
}

}  // namespace

namespace {

// What operator new does when the heap is out: call the handler. The pool is given back, so the
// program can still report the shortage, and the exhaustion shows until the pool is refilled.
TEST(SafetyPool, AFailedAllocationUsesUpThePool) {
  TVMemMgr::resizeSafetyPool();
  std::new_handler handler = std::get_new_handler();
  ASSERT_NE(handler, nullptr);
  handler();
  EXPECT_TRUE(TVMemMgr::safetyPoolExhausted());
  EXPECT_EQ(TVMemMgr::safetyPoolSize(), 0u);
  TVMemMgr::resizeSafetyPool();
  EXPECT_FALSE(TVMemMgr::safetyPoolExhausted());
  EXPECT_NE(std::get_new_handler(), nullptr);
}

}  // namespace

#include <gtest/gtest.h>

#include "tv/memory.h"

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

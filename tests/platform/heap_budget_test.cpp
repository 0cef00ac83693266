/*
 * Runs the heap budget through a take, a refused take and a give, then puts the default budget
 * back for other tests.
 */
#include <gtest/gtest.h>

#include "platform/heap_budget.hpp"

namespace {

TEST(HeapBudget, TakesUntilTheBudgetIsSpentAndGivesBack) {
  platform::HeapSetBudget(1000);
  EXPECT_TRUE(platform::HeapTake(600));
  EXPECT_FALSE(platform::HeapTake(401));   // nothing taken on refusal
  EXPECT_EQ(platform::HeapFree(), 400);
  platform::HeapGive(600);
  EXPECT_EQ(platform::HeapLargestFree(), 1000);
  platform::HeapSetBudget(platform::DefaultHeapBudget);
}

}  // namespace

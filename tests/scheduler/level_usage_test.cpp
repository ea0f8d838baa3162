// LEVEL chart arithmetic: usage spread over the window, scale steps, block counts.
#include <gtest/gtest.h>

#include "scheduler/level_usage.h"

namespace kv6::sched {
namespace {

// The whole start is cut off here, not rounded: 3.75 gives 3. Only slot 1 is filled, and a finish
// of 0 stands for a task with no finish period.
UsageTask usingResource(float es, float dur, const std::string& code, float qty, float finish = 0) {
  UsageTask t;
  t.earlyStart = es;
  t.earlyStartWhole = static_cast<int>(es);
  t.duration = dur;
  t.finishPeriod = finish;
  t.resourceCodes[1] = code;
  t.resourceQuantities[1] = qty;
  return t;
}

// The first expected value belongs to the period firstShown, so a case with firstShown 4 starts
// its list at period 4.
struct UsageCase {
  const char* what;
  UsageTask t;
  int firstShown;
  std::array<float, 8> expected;  // periods F .. F + 7
};

TEST(LevelUsage, SpreadsQuantityOverThePeriodsWorked) {
  // Each period gets the quantity times the part of it worked. From 3.5 for 1 period covers half
  // of period 3 and half of 4, so quantity 2 gives 1 and 1. From 3.75 for 0.5 covers a quarter of
  // each, so quantity 4 also gives 1 and 1.
  const UsageCase cases[] = {
      {"from 3.0 for 4 periods, quantity 2", usingResource(3, 4, "WELD", 2), 1, {0, 0, 2, 2, 2, 2, 0, 0}},
      {"from 3.5 for 1 period, quantity 2", usingResource(3.5f, 1, "WELD", 2), 1, {0, 0, 1, 1, 0, 0, 0, 0}},
      {"from 3.25 for half a period, quantity 4", usingResource(3.25f, 0.5f, "WELD", 4), 1,
       {0, 0, 2, 0, 0, 0, 0, 0}},
      {"from 3.75 for half a period crosses into period 4", usingResource(3.75f, 0.5f, "WELD", 4), 1,
       {0, 0, 1, 1, 0, 0, 0, 0}},
      {"another resource adds nothing", usingResource(3, 4, "PAINT", 2), 1, {0, 0, 0, 0, 0, 0, 0, 0}},
      {"a task ending before the window adds nothing", usingResource(1, 2, "WELD", 2), 4,
       {0, 0, 0, 0, 0, 0, 0, 0}},
      {"periods before the window are dropped", usingResource(2, 4, "WELD", 3), 4, {3, 3, 0, 0, 0, 0, 0, 0}},
      {"finished task counts from its finish period", usingResource(6, 2, "WELD", 1, 8), 5,
       {0, 1, 1, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    Usage u{};
    addTaskUsage(c.t, "WELD", c.firstShown, u);
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(u[i], c.expected[i]) << c.what << " period " << c.firstShown + i;
    for (int i = 8; i < 16; ++i) EXPECT_FLOAT_EQ(u[i], 0) << c.what;
  }
}

TEST(LevelUsage, EveryMatchingSlotCountsAndTheWindowEndIsRespected) {
  UsageTask t = usingResource(1, 30, "WELD", 1);
  // Slots 1 and 3 both name WELD, so their quantities add up to 1 + 0.5 = 1.5. The task runs on to
  // period 31, past the 16 periods the window holds.
  t.resourceCodes[3] = "WELD";
  t.resourceQuantities[3] = 0.5f;
  Usage u{};
  addTaskUsage(t, "WELD", 1, u);
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(u[i], 1.5f) << "period " << i + 1;
}

TEST(LevelScale, StepsAreRepeatedTenths) {
  auto v = scaleSteps(10);
  for (int j = 1; j <= 10; ++j) EXPECT_FLOAT_EQ(v[j], static_cast<float>(j));
  auto w = scaleSteps(5);
  EXPECT_FLOAT_EQ(w[1], 0.5f);
  EXPECT_FLOAT_EQ(w[10], 5.0f);
}

TEST(LevelScale, BlockCounts) {
  struct Case {
    float usage, scale;
    // The count is the number of steps the usage has reached: on scale 10, 5.9 passes step 5 but
    // not 6. On scale 5 the first step is 0.5, so 0.4 gives no block. Above the scale the count
    // stays at 10.
    int blocks;
  } cases[] = {{6, 10, 6}, {5.9f, 10, 5}, {10, 10, 10}, {25, 10, 10}, {0, 10, 0}, {0.4f, 5, 0}, {0.5f, 5, 1}};
  for (const auto& c : cases)
    EXPECT_EQ(blockCount(c.usage, scaleSteps(c.scale)), c.blocks) << "usage " << c.usage << " scale " << c.scale;
}

}  // namespace
}  // namespace kv6::sched

/*
 * Checks computeSchedule and isCriticalForDisplay in two ways: against small hand-worked projects,
 * and against properties that must hold for randomly built ones. Each test fills a TaskTable,
 * computes it in place, and then reads early starts and float codes from the tasks and the totals
 * from the table's schedule. The random tests need predecessors placed before their successors, so
 * both generators draw dependencies only from tasks already placed. An independent recursive
 * longest-path function supplies the expected starts for the larger projects, while the reordering
 * test compares two computations of the same network.
 */
#include "scheduler/critical_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "tests/scheduler/task_table_fixture.h"

namespace kv6 {
namespace {

using test::FixtureTask;
using test::makeTable;

// A floatCode below 9997 is a float in periods, with 0 for a critical task. In these tests 9997
// marks a task without successors that ends at the project end, and 9999 other tasks without
// successors.
struct Expected {
  int number;
  float earlyStart;
  int floatCode;
  // Stays false for a finished task even if it has a fixed start, because its start then comes
  // from finish minus duration.
  bool startFixed = false;
};

struct ScheduleCase {
  const char* name;
  // Each entry reads number, duration, predecessors, fixed start, offset, finish; trailing values
  // may be left out. {2, 4, {1}, 15, 3, 10} is finished at 10 and so starts at 10 - 4 = 6.
  std::vector<FixtureTask> tasks;
  int periodCount;
  // May name only some of the tasks: the case with ten predecessors lists tasks 1, 9, 10 and 11,
  // so the others go unchecked.
  std::vector<Expected> expected;
  // Limited to periodCount, as endPeriod is, while latestFinish and lengthPeriods are not.
  // Duration 15 from period 1 with 10 periods gives 10 and 10 against 16 and 16.
  float projectEnd;
  float latestFinish;
  // Rounded up to a whole period: an end at 3.5 gives 4.
  int endPeriod;
  int lengthPeriods;
  bool tooLong;
};

// Rule d worked through for predecessors of durations 4 and 2 before a fixed start at 6: task 1
// ends at 5, the latest finish, so it has no slack and gets the gap 6 - 5 = 1. Task 2 ends at 3
// and keeps its slack 5 - 3 = 2 instead of the gap of 3. Add new cases at the end, since another
// test picks one by its index.
const std::vector<ScheduleCase> kScheduleCases = {
    {"chain 1-2-3 with durations 2, 3, 1: critical through rule a",
     {{1, 2}, {2, 3, {1}}, {3, 1, {2}}}, 400,
     {{1, 1, 0}, {2, 3, 0}, {3, 6, 9997}}, 7, 7, 7, 7, false},
    {"a lone task ending before the project end keeps 9999",
     {{1, 5}, {2, 2}}, 400,
     {{1, 1, 9997}, {2, 1, 9999}}, 6, 6, 6, 6, false},
    {"fixed start 6 after a duration-2 predecessor: rule d gives the predecessor 3",
     {{1, 2}, {2, 1, {1}, 6}}, 400,
     {{1, 1, 3}, {2, 6, 9997, true}}, 7, 7, 7, 7, false},
    {"a finished task starts at finish - duration whatever its predecessors, fixed start, offset",
     {{1, 20}, {2, 4, {1}, 15, 3, 10}}, 400,
     {{1, 1, 9998}, {2, 6, 9999}}, 21, 21, 21, 21, false},
    {"offset 2 after a predecessor ending at 5: start 7, predecessor float measured against 5",
     {{1, 4}, {2, 1, {1}, 0, 2}}, 400,
     {{1, 1, 9998}, {2, 7, 9997}}, 8, 8, 8, 8, false},
    {"fractional duration 2.5 from period 1 ends at 3.5, endPeriod 4",
     {{1, 2.5f}}, 400,
     {{1, 1, 9997}}, 3.5f, 3.5f, 4, 4, false},
    {"a task finishing beyond periodCount: tooLong, projectEnd limited, length not",
     {{1, 15}}, 10,
     {{1, 1, 9999}}, 10, 16, 10, 16, true},
    {"an empty table", {}, 400, {}, 0, 0, 0, 0, false},
    {"free float: a short branch beside a long one",
     {{1, 2}, {2, 5, {1}}, {3, 1, {1}}, {4, 1, {2, 3}}}, 400,
     {{1, 1, 0}, {2, 3, 0}, {3, 3, 4}, {4, 8, 9997}}, 9, 9, 9, 9, false},
    {"rule b: a zero-float predecessor of a task ending at the project end that is not critical",
     {{1, 2}, {2, 3, {1}}, {3, 1, {2}, 0, -2}}, 400,
     {{1, 1, 0}, {2, 3, 9998}, {3, 4, 9999}}, 6, 6, 6, 6, false},
    {"a milestone (duration 0) after a chain is an end task",
     {{1, 3}, {2, 0, {1}}}, 400,
     {{1, 1, 0}, {2, 4, 9997}}, 4, 4, 4, 4, false},
    {"rule c: a predecessor with float meeting exactly the (offset) fixed start of an end task",
     {{1, 4}, {2, 2}, {3, 10, {1, 2}, 6, -3}}, 400,
     {{1, 1, 0}, {2, 1, 0}, {3, 3, 9997, true}}, 13, 13, 13, 13, false},
    {"rule d: a zero-slack predecessor before a fixed start gets the gap; one with slack keeps it",
     {{1, 4}, {2, 2}, {3, 1, {1, 2}, 6}}, 400,
     {{1, 1, 1}, {2, 1, 2}, {3, 6, 9997, true}}, 7, 7, 7, 7, false},
    {"a negative offset moves a task earlier than its predecessors allow",
     {{1, 4}, {2, 2, {1}, 0, -2}}, 400,
     {{1, 1, 0}, {2, 3, 9997}}, 5, 5, 5, 5, false},
    {"ten filled dependency slots and a fixed start: treated like any task (mark, rule d)",
     {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}, {10, 2},
      {11, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 8}}, 400,
     {{1, 1, 1}, {9, 1, 1}, {10, 1, 5}, {11, 8, 9997, true}}, 9, 9, 9, 9, false},
    // A fixed start gives a predecessor float only up to its slack to its other successors:
    // task 1 meets task 2, which ends the project, so it stays critical in either order.
    {"a fixed-start successor leaves a predecessor critical that meets a critical successor",
     {{1, 2}, {2, 10, {1}}, {3, 1, {1}, 6}}, 400,
     {{1, 1, 0}, {2, 3, 9997}, {3, 6, 9999, true}}, 13, 13, 13, 13, false},
    {"the same with the fixed-start successor listed first",
     {{1, 2}, {3, 1, {1}, 6}, {2, 10, {1}}}, 400,
     {{1, 1, 0}, {3, 6, 9999, true}, {2, 3, 9997}}, 13, 13, 13, 13, false},
    {"a predecessor's float before a later fixed start is limited by its slack to another successor",
     {{1, 2}, {2, 1, {1}}, {3, 1, {1}, 7}, {4, 10, {2}}}, 400,
     {{1, 1, 0}, {2, 3, 0}, {3, 7, 9999, true}, {4, 4, 9997}}, 14, 14, 14, 14, false},
    {"two fixed-start successors: the smaller gap, in either order",
     {{1, 2}, {2, 1, {1}, 8}, {3, 1, {1}, 5}}, 400,
     {{1, 1, 2}, {2, 8, 9997, true}, {3, 5, 9999, true}}, 9, 9, 9, 9, false},
    {"two fixed-start successors listed the other way round",
     {{1, 2}, {3, 1, {1}, 5}, {2, 1, {1}, 8}}, 400,
     {{1, 1, 2}, {3, 5, 9999, true}, {2, 8, 9997, true}}, 9, 9, 9, 9, false},
};

TEST(ComputeSchedule, EdgeCaseTable) {
  for (const ScheduleCase& c : kScheduleCases) {
    SCOPED_TRACE(c.name);
    auto table = makeTable(c.tasks);
    const ScheduleTotals& totals = computeSchedule(*table, c.periodCount);
    for (const Expected& e : c.expected) {
      SCOPED_TRACE("task " + std::to_string(e.number));
      const Task& t = table->task(e.number);
      // Exact comparison of floats works because the durations are whole or half periods, which
      // binary floats hold without rounding.
      EXPECT_EQ(t.earlyStart, e.earlyStart);
      EXPECT_EQ(t.earlyStartWhole, static_cast<int>(e.earlyStart));
      EXPECT_EQ(t.floatCode, e.floatCode);
      EXPECT_EQ(t.startFixed, e.startFixed);
    }
    EXPECT_EQ(totals.projectEnd, c.projectEnd);
    EXPECT_EQ(totals.latestFinish, c.latestFinish);
    EXPECT_EQ(totals.endPeriod, c.endPeriod);
    EXPECT_EQ(totals.lengthPeriods, c.lengthPeriods);
    EXPECT_EQ(totals.tooLong, c.tooLong);
    // The result must be a reference to the table's own totals, not to a separate copy, so a later
    // computation on the same table shows through it.
    EXPECT_EQ(&totals, &table->schedule);
  }
}

TEST(ComputeSchedule, RecomputingGivesTheSameResult) {
  // Index 2 is the case with the fixed start at 6; the literal 6 expected below depends on that
  // position.
  auto table = makeTable(kScheduleCases[2].tasks);
  computeSchedule(*table, 400);
  // A copy, not a reference: the second computation writes to the same task, and a reference would
  // compare the new value with itself.
  const Task first = table->task(1);
  computeSchedule(*table, 400);
  EXPECT_EQ(table->task(1).floatCode, first.floatCode);
  EXPECT_EQ(table->task(2).earlyStart, 6);
}

TEST(ComputeSchedule, DependencyNumbersOutsideTheTableAreNotFollowed) {
  auto table = makeTable({{1, 2}, {2, 3, {1}}});
  table->task(2).dependencies[2] = 9000;  // damaged: stops the walk like an empty slot
  // Lies behind the bad number in slot 2, so a walk that skipped that slot instead of stopping
  // would run into this one. Slot 1 still counts, giving task 2 the start 1 + 2 = 3.
  table->task(2).dependencies[3] = -4;
  computeSchedule(*table, 400);
  EXPECT_EQ(table->task(2).earlyStart, 3);
  EXPECT_EQ(table->task(1).floatCode, 0);
}

TEST(ComputeSchedule, HugeOffsetsKeepFloatCodesOffTheMarkers) {
  // Task 1 ends at 2. Task 2 takes its fixed start 5 and then the offset, reaching 30005, so the
  // gap is 30005 - 2 = 30003; the code is held at 9996, the largest value below the markers.
  auto table = makeTable({{1, 1}, {2, 1, {1}, 5, 30000}});
  computeSchedule(*table, 400);
  EXPECT_EQ(table->task(2).earlyStart, 30005);
  EXPECT_EQ(table->task(2).earlyStartWhole, 30005);
  EXPECT_TRUE(table->schedule.tooLong);
  EXPECT_EQ(table->task(1).floatCode, 9996);  // rule d would give 30003, read as no marker
}

// Plain longest path: early start = the latest early finish of the predecessors (at least 1),
// then the fixed start, then the offset, found by recursion over the dependency graph.
float longestPathStart(const TaskTable& table, int n, std::vector<float>& memo) {
  // A negative entry means not yet computed. The recursion ends only if the dependencies form no
  // cycle, and finishPeriod is ignored, so the function suits only tables without finished tasks.
  if (memo[n] >= 0) return memo[n];
  const Task& t = table.task(n);
  float start = 1;
  for (int k = 1; k <= kDependencySlots && t.dependencies[k] != 0; ++k) {
    const int q = t.dependencies[k];
    const float finish = longestPathStart(table, q, memo) + table.task(q).duration;
    start = std::max(start, finish);
  }
  // The fixed start must come before the offset: predecessors ending at 5, a fixed start of 6 and
  // an offset of -3 give 3. A fixed start of 0 means none and never wins, since start is at least
  // 1 here.
  if (t.startPeriod > start) start = t.startPeriod;
  start = start + t.offset;
  memo[n] = start;
  return start;
}

TEST(ComputeSchedule, RandomProjectsMatchALongestPathComputation) {
  std::mt19937 rng(20241222);
  int tasksChecked = 0;
  for (int project = 0; project < 6; ++project) {
    const int count = 120 + project * 26;  // 120 .. 250 tasks
    auto table = std::make_unique<TaskTable>();
    // Task numbers shuffled so display order and numbers differ.
    std::vector<int> numbers(count);
    for (int i = 0; i < count; ++i) numbers[i] = i + 1;
    std::shuffle(numbers.begin(), numbers.end(), rng);
    for (int p = 1; p <= count; ++p) {
      const int n = numbers[p - 1];
      Task& t = table->task(n);
      t.duration = static_cast<float>(rng() % 9) + ((rng() % 4) == 0 ? 0.5f : 0.0f);
      t.startPeriod = (rng() % 8) == 0 ? static_cast<int16_t>(rng() % 60) : 0;
      t.offset = (rng() % 10) == 0 ? static_cast<int16_t>(rng() % 5) : 0;
      // Gives 0 to 10 predecessors, and fewer near the front: the second task can have at most
      // one. They are drawn from the p - 1 numbers already placed, which rules out cycles, though
      // one number may be drawn twice before normaliseDependencies runs.
      const int deps = p == 1 ? 0 : static_cast<int>(rng() % std::min(p, 11));
      for (int k = 1; k <= deps; ++k)
        t.dependencies[k] = static_cast<int16_t>(numbers[rng() % (p - 1)]);
      normaliseDependencies(t);
      table->displayOrder[p] = static_cast<int16_t>(n);
    }
    table->taskCount = count;
    table->highestTask = count;
    // Tests the generator, not the scheduler: a malformed table would make the comparisons below
    // meaningless.
    ASSERT_TRUE(invariantsHold(*table));

    const ScheduleTotals& totals = computeSchedule(*table, 400);
    std::vector<float> memo(kTaskSlots + 1, -1.0f);
    float latest = 0;
    for (int n = 1; n <= count; ++n) {
      SCOPED_TRACE("project " + std::to_string(project) + " task " + std::to_string(n));
      const float expected = longestPathStart(*table, n, memo);
      EXPECT_EQ(table->task(n).earlyStart, expected);
      latest = std::max(latest, expected + table->task(n).duration);
      ++tasksChecked;
    }
    EXPECT_EQ(totals.latestFinish, latest);
    // An end task has no successors and ends at the project end; a critical task has one.
    std::vector<bool> hasSuccessor(kTaskSlots + 1, false);
    for (int n = 1; n <= count; ++n)
      for (int k = 1; k <= kDependencySlots && table->task(n).dependencies[k]; ++k)
        hasSuccessor[table->task(n).dependencies[k]] = true;
    // The checks run in both directions: an end code implies no successor, and a task without
    // successors must carry one of the two end codes, so a plain 0 there fails.
    for (int n = 1; n <= count; ++n) {
      const Task& t = table->task(n);
      if (t.floatCode == 9997) {
        EXPECT_FALSE(hasSuccessor[n]) << n;
        EXPECT_EQ(t.earlyStart + t.duration, totals.projectEnd) << n;
      }
      if (t.floatCode == 9999) {
        EXPECT_FALSE(hasSuccessor[n]) << n;
      }
      if (!hasSuccessor[n]) {
        EXPECT_TRUE(t.floatCode == 9997 || t.floatCode == 9999) << n;
      }
    }
  }
  // The six projects hold 120, 146, 172, 198, 224 and 250 tasks, 1110 in all; this catches a loop
  // that silently checks too few.
  EXPECT_GE(tasksChecked, 1000);
}

// The move and sort commands change the display order without computing the schedule again,
// and the next start computes it in the new order: any order that keeps every task after its
// predecessors must give the same early starts and float codes.
TEST(ComputeSchedule, AnyOrderOfTheTasksGivesTheSameSchedule) {
  std::mt19937 rng(19861222);
  // Returns 0 to n - 1; n must be positive, as the modulo would otherwise divide by zero.
  auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  int codesCompared = 0;
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE("network " + std::to_string(round));
    auto listed = std::make_unique<TaskTable>();
    const int count = 5 + pick(40);
    for (int n = 1; n <= count; ++n) {
      Task& t = listed->task(n);
      t.duration = static_cast<float>(pick(6)) + (pick(3) == 0 ? 0.5f : 0.0f);
      if (pick(5) == 0) t.offset = static_cast<int16_t>(pick(7) - 3);
      if (pick(4) == 0) t.startPeriod = static_cast<int16_t>(1 + pick(30));
      if (pick(10) == 0) t.finishPeriod = static_cast<float>(1 + pick(30));
      const int deps = n == 1 ? 0 : pick(std::min(n, 4));
      // Predecessors have lower numbers than the task, so numeric order is a valid display order
      // and the network has no cycle.
      for (int k = 1; k <= deps; ++k) t.dependencies[k] = static_cast<int16_t>(1 + pick(n - 1));
      normaliseDependencies(t);
      listed->displayOrder[n] = static_cast<int16_t>(n);
    }
    listed->taskCount = count;
    listed->highestTask = count;
    // The same tasks in another order: each time one of the tasks whose predecessors are placed.
    auto reordered = std::make_unique<TaskTable>(*listed);
    std::vector<bool> placed(static_cast<std::size_t>(count) + 1, false);
    for (int p = 1; p <= count; ++p) {
      // Rebuilt for each position and never empty: the lowest unplaced task depends only on lower
      // numbers, which are all placed by then.
      std::vector<int> ready;
      for (int n = 1; n <= count; ++n) {
        if (placed[n]) continue;
        bool free = true;
        for (int k = 1; k <= kDependencySlots && listed->task(n).dependencies[k]; ++k)
          free = free && placed[listed->task(n).dependencies[k]];
        if (free) ready.push_back(n);
      }
      const int n = ready[static_cast<std::size_t>(pick(static_cast<int>(ready.size())))];
      placed[n] = true;
      reordered->displayOrder[p] = static_cast<int16_t>(n);
    }
    ASSERT_TRUE(invariantsHold(*reordered));
    computeSchedule(*listed, 400);
    computeSchedule(*reordered, 400);
    for (int n = 1; n <= count; ++n) {
      EXPECT_EQ(reordered->task(n).earlyStart, listed->task(n).earlyStart) << n;
      EXPECT_EQ(reordered->task(n).floatCode, listed->task(n).floatCode) << n;
      ++codesCompared;
    }
    EXPECT_EQ(reordered->schedule.projectEnd, listed->schedule.projectEnd);
    // Stops at the first failing network, which the trace names, instead of repeating similar
    // failures for the remaining rounds.
    if (HasFailure()) return;
  }
  // Networks have 5 to 44 tasks, so 300 rounds average about 7350 comparisons, well above this
  // floor.
  EXPECT_GT(codesCompared, 5000);
}

struct DisplayCase {
  int floatCode;
  float endValue;
  const char* criticalPath;
  bool critical;
};

TEST(IsCriticalForDisplay, Table) {
  // Codes 0 and 9997 are critical whatever the end value, and 9998 and 9999 are not, even at the
  // project end 7. Other codes depend on the end value: code 3 is critical at 7 but not at 5. A
  // setting of "N" or "" turns all of it off.
  const DisplayCase cases[] = {
      {0, 3, "Y", true},       {9997, 3, "Y", true},     {9998, 7, "Y", false},
      {9999, 7, "Y", false},   {3, 5, "Y", false},       {3, 7, "Y", true},
      {9996, 6.5f, "Y", false}, {0, 3, "N", false},      {9997, 7, "", false},
  };
  auto table = makeTable({{1, 6}});
  computeSchedule(*table, 400);
  // The end values in the cases are chosen around 7, which comes from start 1 plus duration 6.
  ASSERT_EQ(table->schedule.endPeriod, 7);
  for (const DisplayCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.floatCode) + " end " + std::to_string(c.endValue) + " " +
                 c.criticalPath);
    // Overwrites only the code; the project end computed above stays in the table for every case.
    table->task(1).floatCode = static_cast<int16_t>(c.floatCode);
    EXPECT_EQ(isCriticalForDisplay(*table, 1, c.endValue, c.criticalPath), c.critical);
  }
}

}  // namespace
}  // namespace kv6

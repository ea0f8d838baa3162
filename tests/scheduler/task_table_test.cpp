/*
 * Checks the edits on the scheduler's task table: adding, finding and removing tasks, opening a
 * gap, sorting dependency slots, and testing and repairing the table's rules. Tasks are stored by
 * number, while displayOrder maps positions from 1 to taskCount onto those numbers, so a number
 * and its position can differ. The tests build a table by hand, through makeTable or through
 * addTask, call one operation and compare the resulting order, slots and counters. Index 0 is
 * skipped in both the display order and the dependency slots, and a 0 entry means empty.
 */
#include "scheduler/task_table.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/scheduler/task_table_fixture.h"

namespace kv6 {
namespace {

using test::makeTable;
using test::orderOf;

// Leaves out slot 0 but keeps the empty slots, so comparisons also check where the zeros stand.
std::vector<int> depsOf(const Task& t) {
  return std::vector<int>(t.dependencies.begin() + 1, t.dependencies.end());
}

// The add sequence of the task form: a new number highestTask + 1, placed after the current
// position (0 in an empty table).
int addTask(TaskTable& t, int currentPosition) {
  // Takes the number from highestTask, not taskCount: with tasks 1 and 2 left after deleting 3,
  // the next number is still 4.
  const int n = t.highestTask + 1;
  t.highestTask = n;
  if (t.taskCount == 0) currentPosition = 0;
  // openGapAfter also raises taskCount, so nothing here counts the new task a second time.
  EXPECT_TRUE(openGapAfter(t, currentPosition));
  t.displayOrder[currentPosition + 1] = static_cast<int16_t>(n);
  // Removal leaves a task's fields in place, and numbering can restart at 1, so the entry is
  // cleared before its number is used again.
  t.tasks[n] = Task{};
  return n;
}

// Deleting task 3 leaves two tasks but highestTask at 3, so 247 numbers remain of 250. The next
// add takes number 4 and brings that down to 246.
TEST(TaskTable, NumbersAreNotReusedAndAvailableCountsEveryTaskAdded) {
  auto t = std::make_unique<TaskTable>();
  std::vector<int> avail;
  for (int i = 0; i < 3; ++i) {
    addTask(*t, t->taskCount);
    avail.push_back(available(*t, 250));
  }
  EXPECT_EQ(avail, (std::vector<int>{249, 248, 247}));
  removeAt(*t, findPosition(*t, 3));
  EXPECT_EQ(available(*t, 250), 247);  // deleting does not give the number back
  EXPECT_EQ(addTask(*t, t->taskCount), 4);
  EXPECT_EQ(available(*t, 250), 246);
  EXPECT_EQ(orderOf(*t), (std::vector<int>{1, 2, 4}));
  EXPECT_TRUE(invariantsHold(*t));
}

// Emptying the table is the one removal here that lowers highestTask; back at 0, it makes the next
// add return 1.
TEST(TaskTable, DeletingTheOnlyTaskStartsNumberingAgain) {
  auto t = std::make_unique<TaskTable>();
  addTask(*t, 0);
  removeAt(*t, 1);
  EXPECT_EQ(t->taskCount, 0);
  EXPECT_EQ(t->highestTask, 0);
  EXPECT_EQ(t->displayOrder[1], 0);
  EXPECT_EQ(addTask(*t, 0), 1);
}

// Removing task 2 turns the slots 1, 2, 5 of task 7 into 1, 5 with zeros behind them, and empties
// both slots of task 8, which named it twice. Position 5, now past the end, must read 0.
TEST(TaskTable, RemoveAtClearsLaterReferencesAndNormalises) {
  auto t = makeTable({{1, 1}, {2, 1}, {5, 1}, {7, 1, {1, 2, 5}}, {8, 1, {2, 2}}});
  removeAt(*t, findPosition(*t, 2));
  EXPECT_EQ(orderOf(*t), (std::vector<int>{1, 5, 7, 8}));
  EXPECT_EQ(depsOf(t->task(7)), (std::vector<int>{1, 5, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(depsOf(t->task(8)), (std::vector<int>(10, 0)));
  EXPECT_EQ(t->displayOrder[5], 0);
  EXPECT_EQ(t->highestTask, 8);
  EXPECT_TRUE(invariantsHold(*t));
}

// Position 3 is the first one past the two tasks. The same table serves all four calls, so damage
// done by one would show up in the following ones too.
TEST(TaskTable, RemoveAtOutsideTheTableDoesNothing) {
  auto t = makeTable({{1, 1}, {2, 1}});
  for (int position : {0, -1, 3, 300}) {
    removeAt(*t, position);
    EXPECT_EQ(orderOf(*t), (std::vector<int>{1, 2})) << position;
  }
}

TEST(TaskTable, FindPosition) {
  auto t = makeTable({{4, 1}, {9, 1}, {2, 1}});
  struct Case {
    int number, position;
  };
  // Number 0 must not match, although unused display entries hold 0. Number 3 lies below the
  // highest number, 9, but is not in the table.
  for (Case c : {Case{4, 1}, Case{9, 2}, Case{2, 3}, Case{0, kNotFound}, Case{3, kNotFound},
                 Case{-1, kNotFound}, Case{252, kNotFound}}) {
    EXPECT_EQ(findPosition(*t, c.number), c.position) << c.number;
  }
  // A deleted task's number is no longer found though its fields remain.
  removeAt(*t, 2);
  // Removing position 2 takes out task 9 and moves task 2 up from position 3 to 2.
  EXPECT_EQ(findPosition(*t, 9), kNotFound);
  EXPECT_EQ(findPosition(*t, 2), 2);
}

// A gap may follow position 0 up to taskCount. Entries behind it move down one place, the gap
// itself holds 0 and taskCount grows by one; with one task, 2 and -1 are refused.
TEST(TaskTable, OpenGapAfter) {
  struct Case {
    int q;
    std::vector<int> after;  // positions 1..taskCount+1 after opening the gap
  };
  const Case cases[] = {
      {0, {0, 1, 2, 3}},
      {1, {1, 0, 2, 3}},
      {2, {1, 2, 0, 3}},
      {3, {1, 2, 3, 0}},
  };
  for (const Case& c : cases) {
    auto t = makeTable({{1, 1}, {2, 1}, {3, 1}});
    ASSERT_TRUE(openGapAfter(*t, c.q));
    EXPECT_EQ(t->taskCount, 4);
    EXPECT_EQ(t->displayOrder[5], 0);
    std::vector<int> got;
    for (int p = 1; p <= 4; ++p) got.push_back(t->displayOrder[p]);
    EXPECT_EQ(got, c.after) << "q = " << c.q;
  }
  auto t = makeTable({{1, 1}});
  EXPECT_FALSE(openGapAfter(*t, 2));
  EXPECT_FALSE(openGapAfter(*t, -1));
}

// A full table accepts one more gap, which pushes the last number to kTaskSlots + 1 with a 0
// behind it, so displayOrder needs room for both. The second call must fail and leave taskCount
// alone.
TEST(TaskTable, OpenGapAfterInAFullTableStaysInside) {
  auto t = std::make_unique<TaskTable>();
  for (int n = 1; n <= kTaskSlots; ++n) t->displayOrder[n] = static_cast<int16_t>(n);
  t->taskCount = kTaskSlots;
  EXPECT_TRUE(openGapAfter(*t, 0));  // working room past the last slot
  EXPECT_EQ(t->taskCount, kTaskSlots + 1);
  EXPECT_EQ(t->displayOrder[kTaskSlots + 1], kTaskSlots);
  EXPECT_EQ(t->displayOrder[kTaskSlots + 2], 0);
  EXPECT_FALSE(openGapAfter(*t, 0));
  EXPECT_EQ(t->taskCount, kTaskSlots + 1);
}

// Non-zero slots end up ascending at the front and zeros at the back: 250, 0, 249 and a final 1
// become 1, 249, 250. Task 20 is not in the display order, which the function does not need.
TEST(TaskTable, NormaliseDependencies) {
  struct Case {
    std::vector<int> in, out;
  };
  const Case cases[] = {
      {{5, 0, 3, 0, 1, 0, 0, 0, 0, 0}, {1, 3, 5, 0, 0, 0, 0, 0, 0, 0}},
      {{2, 2, 1, 0, 0, 0, 0, 0, 0, 0}, {1, 2, 2, 0, 0, 0, 0, 0, 0, 0}},  // duplicates stay
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 9}, {9, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {{250, 0, 249, 0, 0, 0, 0, 0, 0, 1}, {1, 249, 250, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    auto t = std::make_unique<TaskTable>();
    for (int k = 1; k <= 10; ++k) t->task(20).dependencies[k] = static_cast<int16_t>(c.in[k - 1]);
    normaliseDependencies(*t, 20);
    EXPECT_EQ(depsOf(t->task(20)), c.out);
  }
}

TEST(TaskTable, InvariantsAndTheirRepair) {
  struct Case {
    const char* name;
    std::vector<int> order;                 // display entries, taskCount = size
    std::vector<std::vector<int>> deps;     // per entry
    std::vector<int> keptOrder;
    std::vector<std::vector<int>> keptDeps; // per kept entry (non-empty slots)
    // Counts removed dependencies only: dropping a repeated or out-of-range display entry, or
    // sorting slots, adds nothing.
    int dropped;
  };
  const Case cases[] = {
      {"valid", {1, 2, 3}, {{}, {1}, {1, 2}}, {1, 2, 3}, {{}, {1}, {1, 2}}, 0},
      {"dependency on a later task", {1, 2, 3}, {{3}, {1}, {}}, {1, 2, 3}, {{}, {1}, {}}, 1},
      {"dependency on itself", {1, 2}, {{}, {2, 1}}, {1, 2}, {{}, {1}}, 1},
      {"dependency on a missing task", {1, 2}, {{}, {1, 7}}, {1, 2}, {{}, {1}}, 1},
      {"dependency numbers outside the table", {1, 2}, {{}, {-3, 1, 9999}}, {1, 2}, {{}, {1}}, 2},
      {"unsorted slots", {1, 2, 3}, {{}, {}, {2, 0, 1}}, {1, 2, 3}, {{}, {}, {1, 2}}, 0},
      {"repeated display entry", {1, 2, 1}, {{}, {1}, {}}, {1, 2}, {{}, {1}}, 0},
      {"display entry outside the table", {1, 300, 2}, {{}, {}, {1}}, {1, 2}, {{}, {1}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto t = std::make_unique<TaskTable>();
    for (std::size_t i = 0; i < c.order.size(); ++i) {
      t->displayOrder[i + 1] = static_cast<int16_t>(c.order[i]);
      const int n = c.order[i];
      // Number 300 goes into the display order but must not be used as an index into the tasks.
      if (n >= 1 && n <= kTaskSlots) {
        int k = 1;
        for (int d : c.deps[i]) t->task(n).dependencies[k++] = static_cast<int16_t>(d);
      }
    }
    t->taskCount = static_cast<int>(c.order.size());
    const bool wasValid = invariantsHold(*t);
    // The name is needed in this test because the unsorted row also drops nothing and keeps its
    // order, yet breaks the rules before the repair.
    EXPECT_EQ(wasValid, c.dropped == 0 && c.order == c.keptOrder &&
                            std::string(c.name) == "valid");
    EXPECT_EQ(repairInvariants(*t), c.dropped);
    EXPECT_TRUE(invariantsHold(*t));
    EXPECT_EQ(orderOf(*t), c.keptOrder);
    for (std::size_t i = 0; i < c.keptOrder.size(); ++i) {
      std::vector<int> got;
      for (int d : depsOf(t->task(c.keptOrder[i])))
        if (d) got.push_back(d);
      EXPECT_EQ(got, c.keptDeps[i]) << "task " << c.keptOrder[i];
    }
    // The set-up never raises highestTask from 0, so the repair has to bring it up to the kept
    // numbers; otherwise a later add could hand out a number in use.
    for (int n : c.keptOrder) EXPECT_LE(n, t->highestTask);
  }
}

}  // namespace
}  // namespace kv6

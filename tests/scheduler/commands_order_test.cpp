// Move, sort and renumber: the rules that keep every task after its predecessors, the sort key,
// and the renumbering of tasks and dependencies.
#include <gtest/gtest.h>

#include "scheduler/move_sort_renumber.h"
#include "scheduler/task_table.h"
#include "tests/scheduler/scheduler_rig.h"

namespace kv6::test {
namespace {

using sched::moveAfter;
using sched::moveRefusal;

// Each case moves a to stand directly after b, with b = 0 meaning the top. Message 0 allows the
// move; 18 means a predecessor would end up after the task, 19 that a successor would end up
// before it. In the first case 7 depends on 5, so 5 cannot pass it to stand after 9. 29 and 30
// tell a missing task from a missing target.
TEST(Move, RulesAndResultingOrder) {
  struct Case {
    const char* what;
    std::vector<FixtureTask> tasks;
    int a, b;
    int message;
    std::vector<int> order;
  } cases[] = {
      {"after a task standing past one of its successors",
       {{5, 1}, {6, 1}, {7, 1, {5}}, {8, 1}, {9, 1}}, 5, 9, 19, {5, 6, 7, 8, 9}},
      {"after its own predecessor", {{9, 1}, {6, 1}, {5, 1, {9}}, {7, 1}, {8, 1}}, 5, 9, 0, {9, 5, 6, 7, 8}},
      {"to the top with a predecessor", {{9, 1}, {5, 1, {9}}, {6, 1}}, 5, 0, 18, {9, 5, 6}},
      {"to the top without predecessors", {{9, 1}, {6, 1}, {5, 1}}, 5, 0, 0, {5, 9, 6}},
      {"down past unrelated tasks", {{5, 1}, {6, 1}, {7, 1}, {8, 1}}, 5, 7, 0, {6, 7, 5, 8}},
      {"before one of its predecessors", {{6, 1}, {7, 1}, {5, 1, {7}}}, 5, 6, 18, {6, 7, 5}},
      {"a task that does not exist", {{5, 1}, {6, 1}}, 4, 6, 29, {5, 6}},
      {"after a task that does not exist", {{5, 1}, {6, 1}}, 5, 8, 30, {5, 6}},
  };
  for (const auto& c : cases) {
    auto table = std::make_unique<TaskTable>();
    int p = 0;
    for (const FixtureTask& f : c.tasks) {
      // Tasks are stored by number and displayOrder lists those numbers by position, both counted
      // from 1. Moving a task changes the order and not the task's slot.
      Task& t = table->tasks[f.number];
      t.duration = f.duration;
      int k = 1;
      for (int d : f.dependencies) t.dependencies[k++] = static_cast<int16_t>(d);
      table->displayOrder[++p] = static_cast<int16_t>(f.number);
    }
    table->taskCount = p;
    // The highest number used in the cases is 9, so one value fits each table, including those
    // with fewer tasks.
    table->highestTask = 9;
    EXPECT_EQ(moveRefusal(*table, c.a, c.b), c.message) << c.what;
    // moveRefusal only checks, and the move is made after it has returned 0. For a refused case
    // the next line confirms that the order was left alone.
    if (c.message == 0) moveAfter(*table, c.a, c.b);
    EXPECT_EQ(orderOf(*table), c.order) << c.what;
    EXPECT_EQ(table->taskCount, static_cast<int>(c.tasks.size())) << c.what;
    // The entry after the last position must stay 0, so a move must not leave a stale number
    // behind the list.
    EXPECT_EQ(table->displayOrder[table->taskCount + 1], 0) << c.what;
    EXPECT_TRUE(invariantsHold(*table)) << c.what;
  }
}

// M5 opens the form with the task filled in, and the second number is the task it goes after. A
// refusal keeps the form open.
TEST(Move, ThroughTheFormWithItsMessagesAndTheChangedFlag) {
  SchedulerRig refused;
  refused.useTasks(*makeTable({{5, 1}, {6, 1}, {7, 1, {5}}, {8, 1}, {9, 1}}));
  refused.run("M5\r9\r");
  EXPECT_AT(refused, 24, 2, "ERROR-019");
  EXPECT_AT(refused, 1, 2, " MOVE ");
  EXPECT_AT(refused, 20, 21, " Task To Be Moved ");

  SchedulerRig moved;
  moved.useTasks(*makeTable({{5, 1}, {6, 1}, {7, 1}}));
  moved.run("M5\r7\r");
  EXPECT_AT(moved, 5, 2, "  6");
  EXPECT_AT(moved, 7, 2, "  5");
  EXPECT_EQ(moved.h.session.definitionChanged, 1) << "the saved order changed";

  // Task 6 already stands after task 5, so nothing moves and the project must not be marked as
  // changed.
  SchedulerRig same;
  same.useTasks(*makeTable({{5, 1}, {6, 1}, {7, 1}}));
  same.run("M6\r5\r");
  EXPECT_EQ(same.h.session.definitionChanged, 0) << "a move that leaves the order as it was";
}

// Task 1 finishes last, at 8. The other four tie at 3: task 3 leads with the longest duration, and
// 2, 4, 5 follow by number, although 5 stands before 4 in the table.
TEST(Sort, ByEarlyFinishThenLongerDurationThenNumber) {
  // Finished tasks: early finish = finish period. Early finishes 8, 3, 3 with durations 2, 1, 3.
  auto table = makeTable({{1, 2, {}, 0, 0, 8}, {2, 1, {}, 0, 0, 3}, {3, 3, {}, 0, 0, 3}, {5, 1, {}, 0, 0, 3},
                          {4, 1, {}, 0, 0, 3}});
  // The sort reads the computed early dates, so the schedule has to be computed first.
  computeSchedule(*table, 400);
  sched::sortByEarlyFinish(*table);
  EXPECT_EQ(orderOf(*table), (std::vector<int>{3, 2, 4, 5, 1}));
}

// The predecessor rule outranks the sort key. In the first case the early finishes are 6, 3 and 2,
// which alone would give 3, 2, 1, but 2 depends on 1 and must wait for it. In the second both
// milestones tie and number 1 would lead, yet it depends on 2. In the third the finishes 5, 2, 3
// and 7 already give a valid order.
TEST(Sort, NeverPutsATaskBeforeOneOfItsPredecessors) {
  struct Case {
    const char* what;
    std::unique_ptr<TaskTable> table;
    std::vector<int> order;
  };
  Case cases[3] = {
      {"a successor finished before its predecessor's early finish",
       makeTable({{1, 5}, {2, 1, {1}, 0, 0, 3}, {3, 1}}), {3, 1, 2}},
      {"two milestones tied, the later one numbered lower",
       makeTable({{2, 0}, {1, 0, {2}}}), {2, 1}},
      {"key order already keeps predecessors first",
       makeTable({{1, 4}, {2, 1}, {3, 1, {2}}, {4, 2, {1, 3}}}), {2, 3, 1, 4}},
  };
  // Each case owns its table through a unique_ptr, so the loop takes it by reference; a copy would
  // not compile.
  for (Case& c : cases) {
    computeSchedule(*c.table, 400);
    sched::sortByEarlyFinish(*c.table);
    EXPECT_EQ(orderOf(*c.table), c.order) << c.what;
    EXPECT_TRUE(invariantsHold(*c.table)) << c.what;
  }
}

// The finishes are 510 and 3, and the key must keep them in order without wrapping. The negative
// start finishes at -2 and must sort before 3, so the key has to be signed. It does so despite its
// higher task number, which shows that the number weighs less than the finish.
TEST(Sort, KeyWiderThanSixteenBitsOrdersLongProjects) {
  Task late, early;
  late.earlyStart = 500;
  late.duration = 10;
  early.earlyStart = 1;
  early.duration = 2;
  EXPECT_LT(sched::sortKey(early, 1), sched::sortKey(late, 2));
  Task negative;
  negative.earlyStart = -3;
  negative.duration = 1;
  EXPECT_LT(sched::sortKey(negative, 3), sched::sortKey(early, 1));
}

// The early finishes are 6, 2 and 3, giving the order 2, 3, 1. Since the saved order changes, the
// project is marked as changed.
TEST(Sort, ThroughTheCommandKeepsPredecessorsFirst) {
  SchedulerRig rig;
  rig.useTasks(*makeTable({{1, 5}, {2, 1}, {3, 1, {2}}}));
  rig.run("O\r");
  EXPECT_AT(rig, 5, 2, "  2");
  EXPECT_AT(rig, 6, 2, "  3");
  EXPECT_AT(rig, 7, 2, "  1");
  EXPECT_EQ(rig.h.session.definitionChanged, 1);
}

TEST(Renumber, AfterADeleteNumbersFollowPositions) {
  auto table = makeTable({{1, 1}, {2, 1, {1}}, {3, 2, {1}}, {4, 1, {3, 2}}});
  table->task(3).description = "Old three";
  // removeAt takes a position, which here equals the task number. It also drops 2 from the
  // dependencies of task 4, leaving 3 as its only predecessor; renumbering then turns that 3 into
  // 2.
  removeAt(*table, 2);
  sched::renumberTasks(*table);
  EXPECT_EQ(orderOf(*table), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(table->highestTask, 3);
  EXPECT_EQ(table->task(2).description, "Old three");
  EXPECT_FLOAT_EQ(table->task(2).duration, 2);
  EXPECT_EQ(table->task(2).dependencies[1], 1);
  EXPECT_EQ(table->task(3).dependencies[1], 2) << "the dependency on old 3 now reads 2";
  EXPECT_EQ(table->task(3).dependencies[2], 0);
  EXPECT_TRUE(invariantsHold(*table));
}

TEST(Renumber, TasksInACycleOfNumbersKeepEveryField) {
  // Display order 3, 1, 2 after moves: new 1 = old 3, new 2 = old 1, new 3 = old 2. Numbers
  // that move round a cycle are where exchanging fields one by one goes wrong.
  auto table = makeTable({{3, 1}, {1, 2, {3}}, {2, 3, {3, 1}, 5, 2, 9}});
  // Each field gets a value made from the task number, so data taken from the wrong task shows up
  // in the comparison.
  for (int n = 1; n <= 3; ++n) {
    Task& t = table->task(n);
    t.reference = "R" + std::to_string(n);
    t.cost = 100.0f * static_cast<float>(n);
    t.resourceCodes[2] = "RS" + std::to_string(n) + " ";
    t.resourceQuantities[2] = 0.5f * static_cast<float>(n);
    t.percentDone = static_cast<int16_t>(10 * n);
  }
  // The copies are taken before renumbering, because the table's slots are overwritten by it.
  // Entry 0 is unused, so the index matches the task number.
  std::array<Task, 4> old{};
  for (int n = 1; n <= 3; ++n) old[n] = table->task(n);
  sched::renumberTasks(*table);

  // Indexed by new number: new task 1 was 3, new 2 was 1 and new 3 was 2. Dependencies are left
  // out of the loop because their numbers are meant to change; they are checked separately below.
  const int oldNumberOf[4] = {0, 3, 1, 2};
  for (int n = 1; n <= 3; ++n) {
    const Task& now = table->task(n);
    const Task& was = old[oldNumberOf[n]];
    EXPECT_EQ(now.description, was.description) << "new task " << n;
    EXPECT_EQ(now.reference, was.reference) << "new task " << n;
    EXPECT_FLOAT_EQ(now.duration, was.duration) << "new task " << n;
    EXPECT_EQ(now.startPeriod, was.startPeriod) << "new task " << n;
    EXPECT_EQ(now.offset, was.offset) << "new task " << n;
    EXPECT_FLOAT_EQ(now.cost, was.cost) << "new task " << n;
    EXPECT_EQ(now.resourceCodes, was.resourceCodes) << "new task " << n;
    EXPECT_EQ(now.resourceQuantities, was.resourceQuantities) << "new task " << n;
    EXPECT_FLOAT_EQ(now.finishPeriod, was.finishPeriod) << "new task " << n;
    EXPECT_EQ(now.percentDone, was.percentDone) << "new task " << n;
  }
  EXPECT_EQ(table->task(1).dependencies[1], 0);
  EXPECT_EQ(table->task(2).dependencies[1], 1) << "old 1 depended on old 3, now task 1";
  EXPECT_EQ(table->task(3).dependencies[1], 1) << "old 2 depended on old 3 and old 1: now 1, 2";
  EXPECT_EQ(table->task(3).dependencies[2], 2);
  EXPECT_EQ(orderOf(*table), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(table->highestTask, 3);
  EXPECT_TRUE(invariantsHold(*table));
}

// When numbers already match positions, renumbering must change nothing, including the dependency
// slots.
TEST(Renumber, ConsecutiveTableKeepsItsData) {
  auto table = makeTable({{1, 1}, {2, 3, {1}}, {3, 2, {1, 2}}});
  auto before = std::make_unique<TaskTable>(*table);
  sched::renumberTasks(*table);
  for (int n = 1; n <= 3; ++n) {
    EXPECT_EQ(table->task(n).description, before->task(n).description);
    EXPECT_EQ(table->task(n).dependencies, before->task(n).dependencies);
  }
}

// After D2 the list is 1, 3, 4, and R makes it 1, 2, 3. The new task gets number 4 because
// renumbering also lowers the highest number; otherwise it would be 5.
TEST(Renumber, ThroughTheCommandThenTheNextTaskIsNumberFour) {
  SchedulerRig rig;
  rig.useTasks(*makeTable({{1, 1}, {2, 1}, {3, 1, {1}}, {4, 1}}));
  rig.run("D2\rR\rA\rNew\r");
  EXPECT_AT(rig, 5, 2, "  1");
  EXPECT_AT(rig, 6, 2, "  2");
  EXPECT_AT(rig, 6, 33, " 1 ") << "old task 3 is now 2 and keeps its dependency";
  EXPECT_AT(rig, 8, 2, "  4");
}

}  // namespace
}  // namespace kv6::test

#pragma once
// Commands M (move one task after another), O (sort by early finish) and R (renumber 1..n in
// display order). All three keep every task after its predecessors.
#include <cstdint>
#include <tuple>

#include "scheduler/scheduler_state.h"

namespace kv6::sched {

void moveCommand(Scheduler& s);
void sortCommand(Scheduler& s);
void renumberCommand(Scheduler& s);

// The rule checks of a move of task a after task b (0 = to the top): 29, 30, 18, 19 or 0.
int moveRefusal(const TaskTable& table, int a, int b);
// Moves task a directly after task b (0 = to the top); the checks must have passed. Returns
// true when the display order changed.
bool moveAfter(TaskTable& table, int a, int b);

// The sort key: early finish x 81 rounded, then 1000 - duration rounded, then the task number.
// Compared as signed numbers wider than 16 bits, so early finishes beyond 404 periods and
// negative ones still order correctly.
using SortKey = std::tuple<long, long, int>;
SortKey sortKey(const Task& task, int taskNumber);
// Orders the display positions by ascending key, never placing a task before one of its
// predecessors (the schedule is not recomputed).
void sortByEarlyFinish(TaskTable& table);
// Gives the task at position p the number p, rewriting every dependency.
void renumberTasks(TaskTable& table);

}  // namespace kv6::sched

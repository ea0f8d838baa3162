#pragma once
// Commands A (add), C (change) and D (delete): the 29-field task form, link task resolution and
// storing the fields into the task table.
#include "scheduler/scheduler_state.h"

namespace kv6::sched {

void addTask(Scheduler& s);     // after the task at `currentPosition` (0 = first)
void changeTask(Scheduler& s);  // the task at `currentPosition`
void deleteTask(Scheduler& s);  // the task at `currentPosition`, without a question

}  // namespace kv6::sched

#pragma once
// The TASKS screen: one row per task with its input data, from `topPosition` on.
#include "scheduler/scheduler_state.h"

namespace kv6::sched {

void drawTasksScreen(Scheduler& s);

// The text of one task row from column 2 on, as the columns overwrite each other (for the
// screen and its tests).
std::string taskRowText(const Scheduler& s, int taskNumber);

}  // namespace kv6::sched

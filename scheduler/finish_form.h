#pragma once
// Command F: percent complete and, at 100, the period in which the task finished, with the
// warnings about unfinished predecessors and finished successors.
#include "scheduler/scheduler_state.h"

namespace kv6::sched {

void finishTask(Scheduler& s);  // the task at `currentPosition`

// The finish period stored for a percent and the text typed into the date-or-period field:
// 0 below 100 %, else the period (a fraction rounded up; a date through the calendar) plus
// `dailyShift`.
float finishPeriodFor(Scheduler& s, int percent, const std::string& periodText);

}  // namespace kv6::sched

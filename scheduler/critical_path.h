#pragma once
// The critical path computation: one forward and one backward pass over displayOrder, relying
// on the invariant that every task stands after its predecessors. Periods: a task starting at
// s with duration d occupies s .. s+d-1; its early finish s+d is the first period after it.
// Reals are single precision and compared exactly as computed.
#include <string_view>

#include "common/task_file.h"

namespace kv6 {

// Recomputes earlyStart, earlyStartWhole, floatCode and startFixed of every task in the
// display order, and table.schedule (projectEnd, latestFinish, endPeriod, lengthPeriods,
// tooLong). periodCount is the last period of the project calendar. A task with all ten
// dependency slots filled is treated like every other task (its fixed start is applied after
// the predecessors' free float, with the startFixed mark). A predecessor ending before a fixed
// start is given the gap as float only up to its slack to its other successors, so a task that
// meets a critical successor stays critical whatever the display order. Allocates nothing.
const ScheduleTotals& computeSchedule(TaskTable& table, int periodCount);

// Whether a task is drawn as critical: criticalPath is "Y", its float code is neither 9998
// nor 9999, and it is not a task with positive free float (1..9996) whose end value differs
// from endPeriod. The TASKS screen passes earlyStartWhole + duration, the GRAPH screen the end
// of the drawn bar.
bool isCriticalForDisplay(const TaskTable& table, int taskNumber, float endValue,
                          std::string_view criticalPath);

}  // namespace kv6

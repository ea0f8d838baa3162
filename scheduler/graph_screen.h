#pragma once
// The GRAPH screen: the period headings with today's marker and one time bar per task over the
// 16-period window from `firstShownPeriod`.
#include "scheduler/scheduler_state.h"

namespace kv6::sched {

// The year, the month/day/number lines and the today arrow (shared with LEVEL).
void drawPeriodHeadings(Scheduler& s, bool withTaskTitles);

void drawGraphScreen(Scheduler& s);

}  // namespace kv6::sched

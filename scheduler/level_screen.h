#pragma once
// The LEVEL screen: the resource codes to choose from, the chosen resource's description and
// its usage in each shown period as a ten-step bar chart with the usage numbers under it.
#include "scheduler/level_usage.h"
#include "scheduler/scheduler_state.h"

namespace kv6::sched {

void drawLevelScreen(Scheduler& s);

// The usage of `levelResource` in the 16 periods of the window.
Usage levelUsage(const Scheduler& s);

}  // namespace kv6::sched

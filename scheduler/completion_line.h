#pragma once
// What the TASKS, GRAPH and LEVEL screens share: the Ctrl+Enter jump, the completion line on
// row 1 with the project-length error, and the function-key footer.
#include "scheduler/scheduler_state.h"

namespace kv6::sched {

// Returns false for an empty table (then nothing more is drawn). Otherwise applies a pending
// Ctrl+Enter jump and draws the completion line (and the ERROR-009 line when the project runs
// past the calendar).
bool drawCompletionLine(Scheduler& s);

// The footer keys on row 25; F5/F6 only on GRAPH and LEVEL.
void drawFooterKeys(Scheduler& s);

// Draws the screen for `displayKind` (TASKS, GRAPH or LEVEL) after the status frame.
void drawCurrentScreen(Scheduler& s);

}  // namespace kv6::sched

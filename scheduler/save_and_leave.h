#pragma once
// Saving the project (command S) and the four ways out of the scheduler: ESC to the main menu,
// F7 to the report menu, F8 to a quick print, F10 to the operating system. Each asks first when
// there are unsaved changes; in demo mode each goes back to the demonstration.
#include "scheduler/scheduler_state.h"

namespace kv6::sched {

// The save form and the save of both project files (drive and name may differ from the
// project's own: then a copy is written and `projectFile` stays as it was).
void saveCommand(Scheduler& s);

// The form engine's leave routine for F7, F8 and F10. Hands over (or returns to the system)
// on "Y"; returns when the leaving was called off ("N", or F8 without a quick-print report).
void leaveScheduler(Scheduler& s, int key);

// ESC on the command line: hands over to the main menu on "Y"; returns on "N".
void leaveToMenu(Scheduler& s);

}  // namespace kv6::sched

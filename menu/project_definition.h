#pragma once
// Project definition (main menu option 4): choose a .KVP file or name a new project, edit its
// definition, then start the scheduler (menu/launch.h).
#include "common/runtime.h"

namespace kv6::menu {

// Returns to the main menu on ESC; otherwise ends with a hand-over (the scheduler, the error
// screen, or the main menu program again after the not-converted notice).
void runProjectDefinition(Runtime& rt);

}  // namespace kv6::menu

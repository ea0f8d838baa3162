#pragma once
// Calendar definition (main menu option 2): choose a .KVC file, edit its work days and 28
// holidays, save it with the holidays sorted.
#include "common/runtime.h"

namespace kv6::menu {

void runCalendarDefinition(Runtime& rt);

}  // namespace kv6::menu

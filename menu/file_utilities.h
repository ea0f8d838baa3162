#pragma once
// File utilities (main menu option 6): rename, delete and copy the data files of one kind -
// calendars, resource lists, projects (the pair NAME.KVP and NAME.KVT), device profiles and
// report definitions - picked from the file chooser by number or name.
#include "common/runtime.h"

namespace kv6::menu {

// Shows the utility menu and carries out the chosen utilities until ESC on the utility menu,
// then returns to the caller (the main menu). F10 on a form quits or hands over as on every
// form of the main menu program.
void runFileUtilities(Runtime& rt);

}  // namespace kv6::menu

#pragma once
// Resource definition (main menu option 3): choose a .KVR file, list its 60 entries on two
// pages of two columns, edit one entry at a time, save in the current layout.
#include "common/runtime.h"

namespace kv6::menu {

void runResourceDefinition(Runtime& rt);

}  // namespace kv6::menu

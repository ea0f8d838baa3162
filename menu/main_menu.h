#pragma once
// The main menu: six options, a one-field option form, and the action of each option.
#include "common/runtime.h"

namespace kv6::menu {

// Shows the main menu and carries out the chosen options until one hands over or quits.
[[noreturn]] void runMainMenu(Runtime& rt);

}  // namespace kv6::menu

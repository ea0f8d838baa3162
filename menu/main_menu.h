#pragma once
// The main menu: six options, a one-field option form, and the action of each option.
#include "common/runtime.h"
#include "platform/disk.h"

namespace kv6::menu {

// Shows the main menu and carries out the chosen options until one hands over or quits.
// `atStart` (what the recovery of interrupted saves did) is told on the message line of the
// first menu.
[[noreturn]] void runMainMenu(Runtime& rt, const RecoveryReport& atStart = {});

}  // namespace kv6::menu

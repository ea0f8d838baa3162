#pragma once
// The main menu: six options, a one-field option form, and the action of each option.
#include <string>

#include "common/runtime.h"
#include "platform/disk.h"

namespace kv6::menu {

// Shows the main menu and carries out the chosen options until one hands over or quits.
// `atStart` (what the recovery of interrupted saves did) is told on the message line of the
// first menu.
// A line for the first menu when the recovery of interrupted saves had nothing to say:
// `message` (62: the configuration was not read; 63: unsaved edits were kept) followed by
// `name`. 0 = none.
struct StartNotice {
  int message = 0;
  std::string name;
};
[[noreturn]] void runMainMenu(Runtime& rt, const RecoveryReport& atStart = {},
                              const StartNotice& notice = {});

}  // namespace kv6::menu

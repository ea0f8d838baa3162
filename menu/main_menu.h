#pragma once
// The main menu: six options, a one-field option form, and the action of each option.
#include <string>
#include <vector>

#include "common/runtime.h"
#include "platform/disk.h"

namespace kv6::menu {

// Shows the main menu and carries out the chosen options until one hands over or quits.
// `atStart` (what the recovery of interrupted saves did) is told on the message line of the
// first menu.
// A line for the first menu when the recovery of interrupted saves had nothing to say:
// `message` (62: the configuration was not read; 63: unsaved edits were kept) followed by
// `name`; 65 (unsaved edits kept as several pairs) with `name`, the first, at its "@" and
// `more`, how many others, at its "#". 0 = none.
struct StartNotice {
  int message = 0;
  std::string name;
  long more = 0;
};
// The line that tells of the recovery pairs `pairs` ("B:HOUSE$"): 63 naming the one, 65
// naming the first and how many more; none when there are none.
StartNotice recoveryNotice(const std::vector<std::string>& pairs);
// Shows the notice on the message line (nothing for message 0).
void showNotice(Runtime& rt, const StartNotice& notice);
[[noreturn]] void runMainMenu(Runtime& rt, const RecoveryReport& atStart = {},
                              const StartNotice& notice = {});

}  // namespace kv6::menu

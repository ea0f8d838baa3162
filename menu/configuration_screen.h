#pragma once
// CONFIG.KV6 at start-up, the start-up settings it drives, and the configuration screen
// (main menu option 1).
#include "common/forms.h"
#include "common/runtime.h"

namespace kv6::menu {

// Reads CONFIG.KV6 (current drive) into the session's configuration fields; `dataDrive` is
// "B" when no configuration is read. A file that cannot be read hands over to the error
// screen with `missingFile` "CONFIG.KV6"; a wrong type word rings and keeps the session's
// values. With a form, fields 1-14 of the configuration form get the values read.
// Returns the message the caller names CONFIG.KV6 with, or 0 when it was read whole: 62 when
// it is there but is not a configuration (bell; the session keeps its values), 72 when it was
// read only in part (cut short or damaged; the values it lacks stay the session's).
int loadConfiguration(Runtime& rt, Form* form = nullptr);

// The settings every start of the main menu program makes after reading the configuration,
// made again after the configuration is saved: display flags from `displayMode`,
// `timeScale` "D", and `beepOn` 1 unless the marker file BEEP.KV6 is present.
void applyStartUpSettings(Runtime& rt);

// The configuration screen; returns to the main menu (or quits through F10).
void runConfigurationScreen(Runtime& rt);

}  // namespace kv6::menu

#pragma once
// CONFIG.KV6 at start-up, the start-up settings it drives, and the configuration screen
// (main menu option 1).
#include "common/forms.h"
#include "common/runtime.h"

namespace kv6::menu {

// Error-log locations of the main menu program's file operations.
namespace place {
inline constexpr int readConfig = 4201;
inline constexpr int writeConfig = 4202;
inline constexpr int beepMarker = 4101;
inline constexpr int readCalendar = 4301;
inline constexpr int writeCalendar = 4302;
inline constexpr int readResources = 4401;
inline constexpr int writeResources = 4402;
inline constexpr int resourceEntry = 4403;
inline constexpr int readProject = 4501;
inline constexpr int launchCalendar = 4502;
inline constexpr int launchResources = 4503;
inline constexpr int launchResourceEntry = 4504;
}  // namespace place

// Reads CONFIG.KV6 (current drive) into the session's configuration fields; `dataDrive` is
// "B" when no configuration is read. A file that cannot be read hands over to the error
// screen with `missingFile` "CONFIG.KV6"; a wrong type word rings and keeps the session's
// values. With a form, fields 1-14 of the configuration form get the values read.
void loadConfiguration(Runtime& rt, Form* form = nullptr);

// The settings every start of the main menu program makes after reading the configuration,
// made again after the configuration is saved: display flags from `displayMode`,
// `timeScale` "D", and `beepOn` 1 unless the marker file BEEP.KV6 is present.
void applyStartUpSettings(Runtime& rt);

// The configuration screen; returns to the main menu (or quits through F10).
void runConfigurationScreen(Runtime& rt);

}  // namespace kv6::menu

#pragma once
// The scheduler launch: the project calendar rebuilt when it is stale, the resource list read,
// and control handed to KV6S.
#include <string_view>

#include "common/calendar.h"
#include "common/runtime.h"

namespace kv6::menu {

// Row 12, column 5: the line blanked in screen colours, then " text " in status colours.
void showStatus(Runtime& rt, std::string_view text);

// Reads the calendar file named by the session's `calendarFile` into `input`. A file that
// cannot be read hands over to the error screen with its path; one of another kind (a wrong
// type word) rings, is named by message 62 until a key is pressed, and leaves the defaults of a
// new calendar in `input`.
void readLaunchCalendar(Runtime& rt, CalendarInput& input);

// Reads the resource file named by `resourceFile` into the ResourceTable. A missing file hands
// over to the error screen with its path; one of another kind rings, is named by message 62
// until a key is pressed and leaves the table empty; a file in the older layout (or shorter
// than 30 entries) shows the not-converted notice and starts the main menu program again.
void readLaunchResources(Runtime& rt);

// Failed entry reads of a short resource file are logged one by one, each time putting the
// log count back to 0, so they never fill the error log.
void logFailedEntryReads(Runtime& rt, int failedReads, int location);

// Launches the scheduler for the project in the session (its definition already stored).
[[noreturn]] void launchScheduler(Runtime& rt);

}  // namespace kv6::menu

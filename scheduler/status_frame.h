#pragma once
// The scheduler's status frame (header bar with the mode and screen words, the project title
// and the tasks still available, the footer) and the status box shown during start-up.
#include <string_view>

#include "scheduler/scheduler_state.h"

namespace kv6::sched {

// A project start date that adds the free memory and the task capacity to the status bar, for
// checking a machine's capacity: January 1, 1980.
inline constexpr std::string_view kDiagnosticStartDate = "010180";

// Flips the page (with pages), clears the screen in role 3, draws both bars and their texts,
// sets `keyMask` by the screen shown, and shows message 48 once when a link task's project
// file was missing at load.
void drawStatusFrame(Scheduler& s);

// One line of progress at row 12: " text " over a cleared line.
void showStatusBox(Scheduler& s, std::string_view text);

// The " Avail:" text and its colour for a number of tasks still available.
struct AvailableText {
  std::string text;
  Colour colour;
};
AvailableText availableText(int available, bool useColour);

}  // namespace kv6::sched

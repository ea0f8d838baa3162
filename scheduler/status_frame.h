#pragma once
// The scheduler's status frame (header bar with the mode and screen words, the project title
// and the tasks still available, the footer) and the status box shown during start-up.
#include <string_view>

#include "common/diagnostics.h"  // kDiagnosticStartDate: adds free memory and capacity to the bar
#include "scheduler/scheduler_state.h"

namespace kv6::sched {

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

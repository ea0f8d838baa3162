#pragma once
// The scheduler's own colour roles 1-11, each with its colour and its monochrome form, and the
// blinking colours it uses for attention, warnings and the reordering commands.
#include <cstdint>

#include "platform/screen.h"

namespace kv6::sched {

enum class Role : int {
  formClear = 1,     // clearing the form area
  normal = 2,        // bars, help panel, forms, normal lines
  background = 3,    // screen background, list lines, status box background
  project = 4,       // the project name and the completion date
  panelTitle = 5,    // panel titles
  criticalMark = 6,  // critical marks, LEVEL columns, status box text (monochrome)
  criticalLine = 7,  // critical task lines
  finishedLine = 8,  // finished task lines
  normalBar = 9,     // normal time bars and symbols
  finishedBar = 10,  // finished time bars
  commandLabel = 11, // command labels on the status bar
};

struct Colour {
  int fg = 7;
  int bg = 0;
};

// The foreground/background pair of a role, in colour or monochrome.
Colour roleColour(Role role, bool useColour);
inline Colour roleColour(int role, bool useColour) { return roleColour(static_cast<Role>(role), useColour); }

// Light red (colour) or bright white (monochrome), blinking, on black.
Colour attentionColour(bool useColour);
// Brown (colour) or blue (monochrome), blinking, on black: the finish warnings.
Colour warningColour(bool useColour);
// Yellow (colour) or bright white (monochrome), blinking, on black: SORT and RENUM.
Colour reorderColour(bool useColour);

inline uint8_t attrOf(Colour c) { return makeAttr(c.fg, c.bg); }

// Sets the screen's current colours.
inline void setColour(TextScreen& screen, Colour c) { screen.color(c.fg, c.bg); }

}  // namespace kv6::sched

#include "menu/title_screen.h"

#include <string>

#include "common/colours.h"
#include "common/keyboard.h"

namespace kv6::menu {

namespace {

// Block letters six cells wide with strokes two cells wide: V E L T R A N E, a gap, 6. The
// first and last lines are empty and every line keeps four blank columns on the left, so the
// letters stand clear of the frame and line up with the notice below them (column 8).
constexpr std::array<std::string_view, 9> kLogo{{
    "",
    "    ##  ## ###### ##     ###### #####   ####  ##  ## ######     ####",
    "    ##  ## ##     ##       ##   ##  ## ##  ## ### ## ##        ##",
    "    ##  ## ##     ##       ##   ##  ## ##  ## ###### ##        ##",
    "    ##  ## #####  ##       ##   #####  ###### ## ### #####     #####",
    "    ##  ## ##     ##       ##   ## ##  ##  ## ##  ## ##        ##  ##",
    "     ####  ##     ##       ##   ##  ## ##  ## ##  ## ##        ##  ##",
    "      ##   ###### ######   ##   ##  ## ##  ## ##  ## ######     ####",
    "",
}};

constexpr std::array<std::string_view, 9> kNotice{{
    "A COLOUR PROJECT MANAGEMENT SYSTEM FOR THE PERSONAL COMPUTER",
    "Plan projects of up to 250 tasks with durations, dependencies, fixed",
    "start dates, costs and up to five resources for every task.",
    "Schedules are computed by the critical path method in days, weeks",
    "or months, on work-day calendars with your own holidays.",
    "Follow the work on a task list, a time graph and a resource loading",
    "chart, record progress as tasks are finished, and print reports,",
    "cost summaries and export files for other programs.",
    kTitleRelease,
}};

void text(TextScreen& screen, int row, int col, std::string_view s, int fg, int bg) {
  screen.color(fg, bg);
  screen.writeAt(row, col, s);
}

}  // namespace

const std::array<std::string_view, 9>& titleLogo() { return kLogo; }
const std::array<std::string_view, 9>& titleNotice() { return kNotice; }

void showTitleScreen(Runtime& rt) {
  using namespace colour;
  TextScreen& screen = rt.screen();
  const bool c = rt.useColour;
  screen.color(c ? green : white, black);
  screen.clear();

  const std::string blocks78(78, static_cast<char>(kFullBlock));
  const std::string blocks2(2, static_cast<char>(kFullBlock));
  screen.writeAt(1, 2, blocks78);
  for (int row = 2; row <= 23; ++row) {
    screen.writeAt(row, 2, blocks2);
    screen.writeAt(row, 78, blocks2);
  }
  screen.writeAt(24, 2, blocks78);

  screen.color(brightWhite, black);
  for (int k = 0; k < 9; ++k) {
    std::string line(kLogo[k]);
    for (char& ch : line)
      if (ch == '#') ch = static_cast<char>(kFullBlock);
    screen.writeAt(3 + k, 4, line);
  }

  text(screen, 13, 5, "ADVANCED VELTRANE 6 ", (c ? yellow : brightWhite) + blink, black);
  text(screen, 13, 25, "Project Management System    ", c ? lightBlue : white, black);
  for (int k = 0; k < 9; ++k) {
    int fg = !c ? white : k == 0 ? lightRed : magenta;
    text(screen, 15 + k, 8, kNotice[k], fg, black);
  }
  text(screen, 23, 45, "PRESS ANY KEY TO CONTINUE...", brightWhite, black);

  readKey(rt);

  // The title scrolls off: 25 empty lines from the line below the prompt.
  screen.locate(24, 1);
  for (int n = 0; n < 25; ++n) screen.newline();
}

}  // namespace kv6::menu

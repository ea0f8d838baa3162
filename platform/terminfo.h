#pragma once
// The terminal's control strings from the terminfo database (the ncurses terminfo layer): the
// per-cell codes the frame writer uses, and the few strings for taking over and giving back the
// screen. Nothing here writes to the terminal.
#include <optional>
#include <string>

#include "platform/renderer.h"

namespace kv6 {

struct TerminalControls {
  TerminalCodes codes;      // caps, cursor moves, attributes, colours, cursor visibility
  std::string enterScreen;  // the terminal's own screen for full-screen programs
  std::string leaveScreen;  // back to the screen the user had
  std::string clearScreen;  // blank the screen and put the cursor at the top left
  std::string bellSound;
  std::string addressFormat;  // cursor address with two parameters (row, column from 0)
  bool autoWrap = false;      // writing the last column moves the cursor to the next row
  bool wrapDelay = false;     // ... only when the next character comes (the VT100 way)
  int rows = 0;  // the size the database gives, 0 when it gives none
  int cols = 0;
};

// The controls of the terminal named by TERM, for output on fd; nothing when the terminal is
// unknown or cannot address the cursor, and then *why (when given) says which in a few words.
// With NO_COLOR set (to any text) the terminal has no colours.
std::optional<TerminalControls> loadTerminalControls(int fd, std::string* why = nullptr);

// Frees what loadTerminalControls took from the database (after the last cursorAddress).
void unloadTerminalControls();

// The cursor address of row and column (from 0) for any position of the terminal.
std::string cursorAddress(const TerminalControls& controls, int row, int col);

// A terminfo string without its padding delays ("$<5>"), which no terminal of today needs.
std::string withoutPadding(const std::string& s);

}  // namespace kv6

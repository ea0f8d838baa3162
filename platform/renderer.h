#pragma once
// The part of the terminal renderer that needs no terminal: which cells changed since the last
// frame sent, how a PC attribute looks on a terminal of some colour depth, and the bytes that
// bring a terminal from one frame to the next (writeFrame). The real terminal fills in its
// control strings and sends what writeFrame returns; tests use ANSI strings and read the bytes.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen.h"

namespace kv6 {

// What the terminal can show.
struct TerminalCaps {
  int colours = 16;    // 0 (no colours), 8 (bright foregrounds by bold) or 16
  bool blink = true;   // the terminal can blink text
};

// How one cell is drawn. Colours are ANSI numbers (0 black, 1 red, 2 green, 3 yellow, 4 blue,
// 5 magenta, 6 cyan, 7 white; 8-15 their bright forms); without colours only the flags count.
struct CellStyle {
  int fg = 7;
  int bg = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool underline = false;
  bool invisible = false;  // draw a blank: the text is meant to be unseen (same fg and bg)
  bool operator==(const CellStyle&) const = default;
};

// PC colour order is blue-green-red in bits 0-2, ANSI order is red-green-blue: red and blue swap.
constexpr int ansiColour(int pc) {
  constexpr int kSwap[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kSwap[pc & 7] | (pc & 8);
}

// How an attribute byte (bit 7 blink, bits 4-6 background, bits 0-3 foreground) is drawn.
// Without colours it takes the monochrome adapter's forms: a light background is reverse video,
// a bright foreground is bold, blue on black is underlined, equal colours are unseen.
CellStyle styleOf(uint8_t attr, const TerminalCaps& caps);

// A stretch of changed cells on one row (1-based row and first column).
struct CellRun {
  int row;
  int col;
  int length;
  bool operator==(const CellRun&) const = default;
};

// The runs of cells that differ between the frame sent last and the next one, row by row from
// the top, left to right.
std::vector<CellRun> changedRuns(const Page& sent, const Page& next);

struct CursorState {
  int row = 1;
  int col = 1;
  bool visible = true;
  bool operator==(const CursorState&) const = default;
};

// Where a renderer's output goes.
class CellSink {
 public:
  virtual ~CellSink() = default;
  virtual void putCells(int row, int col, const Cell* cells, int count) = 0;
  virtual void placeCursor(const CursorState& cursor) = 0;
  virtual void flush() = 0;
};

// Sends a frame to a sink, only what differs from the frame it sent before.
class FrameRenderer {
 public:
  // Sends the changes; returns the number of cells sent. Nothing at all is sent (not even a
  // flush) when neither the cells nor the cursor changed.
  int present(const Page& frame, const CursorState& cursor, CellSink& sink);
  int present(const TextScreen& screen, CellSink& sink) {
    return present(screen.visible(), cursorOf(screen), sink);
  }
  // The terminal lost what was sent (cleared, resized): the next present sends everything.
  void invalidate() { valid_ = false; }
  const Page& sent() const { return sent_; }

  static CursorState cursorOf(const TextScreen& screen) {
    return CursorState{screen.cursorRow(), screen.cursorCol(), screen.cursorVisible()};
  }

 private:
  Page sent_{};
  CursorState cursor_{};
  bool valid_ = false;
};

// ---- Writing frames to a terminal -------------------------------------------------------------

// The control strings of one terminal, their parameters already filled in for the 80 x 25 cells.
// An empty string: the terminal has no such control.
struct TerminalCodes {
  TerminalCaps caps;
  std::array<std::array<std::string, kCols>, kRows> moveTo;  // [r][c]: to row r+1, column c+1
  std::array<std::string, kCols + 1> toColumn;  // [c]: to column c of the same row
  std::array<std::string, kCols> right;         // [n]: n columns to the right
  std::array<std::string, kCols> left;          // [n]: n columns to the left
  std::string normal;  // every attribute off, the terminal's own colours
  std::string bold, blink, reverse, underline;
  std::array<std::string, 16> foreground;  // by ANSI colour number
  std::array<std::string, 8> background;
  std::string hideCursor, showCursor;
  // Writing the bottom-right cell scrolls the terminal (a terminal of exactly 80 x 25 that wraps
  // at once after the last column): it is written with automatic wrapping off, or not at all.
  bool lastCellScrolls = false;
  std::string wrapOff, wrapOn;
  // Codes whose character may not take exactly one column here: after writing one, the cursor
  // position is taken as unknown.
  std::array<bool, 256> unsureWidth{};
};

// The control strings of an ANSI (VT100-like) terminal, for tests and as a reference.
TerminalCodes ansiTerminalCodes(const TerminalCaps& caps);

// What the terminal has set, as far as the bytes sent so far tell.
struct TerminalState {
  int row = 0;  // where the cursor stands; 0: not known
  int col = 0;
  bool styleKnown = false;
  CellStyle style;  // the attributes and colours set
  bool visibilityKnown = false;
  bool cursorVisible = true;
  bool operator==(const TerminalState&) const = default;
};

struct FrameOutput {
  std::string bytes;
  TerminalState state;  // what the terminal has after the bytes
  int cells = 0;        // cells written
};

// The bytes that turn a terminal showing `shown` (nullptr: nothing known about it, as after a
// clear) into one showing `next` with the cursor as given. Only changed cells are written; a
// colour or attribute is sent only when it differs from what the terminal has set, and a
// cursor move only where the cursor is not already (by the shortest of the terminal's moves, or
// by writing the unchanged cells in between again when they carry the style already set and
// that is shorter). Attributes stay set afterwards: the next frame goes on from them.
FrameOutput writeFrame(const Page* shown, const Page& next, const CursorState& cursor,
                       const TerminalCodes& codes, const TerminalState& state);

}  // namespace kv6

#pragma once
// The part of the terminal renderer that needs no terminal: which cells changed since the last
// frame sent, and how a PC attribute looks on a terminal of some colour depth. The curses
// terminal feeds these to a CellSink; tests feed them to a recording one.
#include <cstdint>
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

}  // namespace kv6

#pragma once
// What reaches a terminal when the package presents its screen, without a terminal: the
// renderer's diff of each frame goes to a model of a careful terminal writer, which knows where
// the terminal's cursor stands and which style is set, sends the shortest usual cursor move
// only where the cursor is not already, only the colours that change, and each character as
// UTF-8. The byte count is therefore what an escape-sequence writer needs for the frame; the
// cell count is what the renderer passed on.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/cp437.h"
#include "platform/display.h"
#include "platform/renderer.h"

namespace kv6::e2e {

class ModelTerminal : public CellSink {
 public:
  explicit ModelTerminal(TerminalCaps caps = {}) : caps_(caps) {}

  void putCells(int row, int col, const Cell* cells, int count) override {
    for (int i = 0; i < count; ++i) {
      moveTo(row, col + i);
      setStyle(styleOf(cells[i].attr, caps_));
      appendUtf8(out_, cp437ToUnicode(cells[i].ch));
      shown_[row - 1][col + i - 1] = cells[i];
      // The terminal's cursor steps on, except at the last column where it waits to wrap.
      col_ = col + i < kCols ? col + i + 1 : 0;
    }
  }
  void placeCursor(const CursorState& cursor) override {
    if (!cursorKnown_ || cursor.visible != visible_) out_ += cursor.visible ? "\x1b[?25h" : "\x1b[?25l";
    cursorKnown_ = true;
    visible_ = cursor.visible;
    moveTo(cursor.row, cursor.col);
  }
  void flush() override {}

  std::size_t bytes() const { return out_.size(); }
  const std::string& output() const { return out_; }

 private:
  // True when the cells from the cursor up to `col` show plain characters in the current
  // style, so that writing them again moves the cursor as well as an escape sequence would.
  bool canRewriteUpTo(int col) const {
    if (!styleKnown_ || col_ <= 0 || col - col_ > 2) return false;
    for (int c = col_; c < col; ++c) {
      const Cell& cell = shown_[row_ - 1][c - 1];
      if (cell.ch < 0x20 || cell.ch > 0x7E || !(styleOf(cell.attr, caps_) == style_)) return false;
    }
    return true;
  }
  // The shortest of the usual moves: the characters in between written again, a step right on
  // the same row, a column on the same row, or row and column.
  void moveTo(int row, int col) {
    if (row == row_ && col == col_) return;
    if (row == row_ && col > col_ && canRewriteUpTo(col)) {
      for (int c = col_; c < col; ++c) out_.push_back(static_cast<char>(shown_[row - 1][c - 1].ch));
    } else if (row == row_ && col_ > 0 && col > col_) {
      out_ += col == col_ + 1 ? std::string("\x1b[C") : "\x1b[" + std::to_string(col - col_) + "C";
    } else if (row == row_) {
      out_ += "\x1b[" + std::to_string(col) + "G";
    } else {
      out_ += "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H";
    }
    row_ = row;
    col_ = col;
  }
  static std::string fgCode(const CellStyle& s) { return std::to_string(s.fg < 8 ? 30 + s.fg : 90 + s.fg - 8); }
  static std::string bgCode(const CellStyle& s) { return std::to_string(40 + (s.bg & 7)); }
  static bool sameFlags(const CellStyle& a, const CellStyle& b) {
    return a.bold == b.bold && a.underline == b.underline && a.blink == b.blink &&
           a.reverse == b.reverse && a.invisible == b.invisible;
  }
  // Only the colours that changed when the flags stay; otherwise a reset and the whole style.
  void setStyle(const CellStyle& s) {
    if (styleKnown_ && s == style_) return;
    if (styleKnown_ && sameFlags(s, style_) && caps_.colours > 0) {
      std::string sgr;
      if (s.fg != style_.fg) sgr += fgCode(s);
      if (s.bg != style_.bg) sgr += (sgr.empty() ? "" : ";") + bgCode(s);
      out_ += "\x1b[" + sgr + "m";
    } else {
      std::string sgr = "\x1b[0";
      if (s.bold) sgr += ";1";
      if (s.underline) sgr += ";4";
      if (s.blink) sgr += ";5";
      if (s.reverse) sgr += ";7";
      if (s.invisible) sgr += ";8";
      if (caps_.colours > 0) sgr += ";" + fgCode(s) + ";" + bgCode(s);
      out_ += sgr + "m";
    }
    style_ = s;
    styleKnown_ = true;
  }

  TerminalCaps caps_;
  std::string out_;
  Page shown_{};  // what the terminal shows, as far as this writer sent it
  int row_ = 0, col_ = 0;  // 0 = not known
  CellStyle style_;
  bool styleKnown_ = false;
  bool cursorKnown_ = false;
  bool visible_ = true;
};

// A display that sends every presented frame through the renderer to the model terminal and
// keeps, for the last frame, the cells that really changed, the cells sent and the bytes sent.
class ModelDisplay : public Display {
 public:
  void present(const TextScreen& screen) override {
    const Page& next = screen.visible();
    changedCells = 0;
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c)
        if (!(next[r][c].ch == last_[r][c].ch && next[r][c].attr == last_[r][c].attr)) ++changedCells;
    const std::size_t before = terminal.bytes();
    sentCells = renderer.present(screen, terminal);
    sentBytes = terminal.bytes() - before;
    last_ = next;
    ++presents;
  }
  void bell() override {}
  bool monochrome() const override { return false; }

  // The text of a row (1-based) of the frame presented last.
  std::string shownRow(int r) const {
    std::string out;
    for (const Cell& c : last_[r - 1]) out.push_back(static_cast<char>(c.ch));
    return out;
  }

  FrameRenderer renderer;
  ModelTerminal terminal;
  int changedCells = 0;
  int sentCells = 0;
  std::size_t sentBytes = 0;
  std::size_t presents = 0;

 private:
  Page last_{};
};

}  // namespace kv6::e2e

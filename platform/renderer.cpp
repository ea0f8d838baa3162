#include "platform/renderer.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "platform/cp437.h"

namespace kv6 {

CellStyle styleOf(uint8_t attr, const TerminalCaps& caps) {
  int fg = attr & 15;
  int bg = (attr >> 4) & 7;
  CellStyle s;
  s.blink = (attr & 0x80) && caps.blink;
  if (caps.colours == 0) {
    s.invisible = fg == bg;
    s.reverse = bg != 0;
    s.bold = fg >= 8;
    s.underline = fg == 1 && bg == 0;
    return s;
  }
  s.bg = ansiColour(bg);
  s.invisible = fg == bg;  // cyan on cyan, black on black: meant to be unseen
  if (caps.colours >= 16) {
    s.fg = ansiColour(fg);
  } else {
    s.fg = ansiColour(fg & 7);
    s.bold = fg >= 8;
  }
  return s;
}

std::vector<CellRun> changedRuns(const Page& sent, const Page& next) {
  std::vector<CellRun> runs;
  for (int r = 0; r < kRows; ++r) {
    int c = 0;
    while (c < kCols) {
      if (sent[r][c] == next[r][c]) {
        ++c;
        continue;
      }
      int start = c;
      while (c < kCols && !(sent[r][c] == next[r][c])) ++c;
      runs.push_back(CellRun{r + 1, start + 1, c - start});
    }
  }
  return runs;
}

int FrameRenderer::present(const Page& frame, const CursorState& cursor, CellSink& sink) {
  std::vector<CellRun> runs;
  if (valid_) {
    runs = changedRuns(sent_, frame);
  } else {
    for (int r = 1; r <= kRows; ++r) runs.push_back(CellRun{r, 1, kCols});
  }
  if (runs.empty() && valid_ && cursor == cursor_) return 0;
  int cells = 0;
  for (const CellRun& run : runs) {
    sink.putCells(run.row, run.col, &frame[run.row - 1][run.col - 1], run.length);
    cells += run.length;
  }
  sink.placeCursor(cursor);
  sink.flush();
  sent_ = frame;
  cursor_ = cursor;
  valid_ = true;
  return cells;
}

// ---- Writing frames ----------------------------------------------------------------------------

TerminalCodes ansiTerminalCodes(const TerminalCaps& caps) {
  TerminalCodes k;
  k.caps = caps;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c)
      k.moveTo[r][c] = "\x1b[" + std::to_string(r + 1) + ";" + std::to_string(c + 1) + "H";
  for (int c = 1; c <= kCols; ++c) k.toColumn[c] = "\x1b[" + std::to_string(c) + "G";
  k.right[1] = "\x1b[C";
  for (int n = 2; n < kCols; ++n) k.right[n] = "\x1b[" + std::to_string(n) + "C";
  k.left[1] = "\b";
  for (int n = 2; n < kCols; ++n) k.left[n] = "\x1b[" + std::to_string(n) + "D";
  k.normal = "\x1b[m";
  k.bold = "\x1b[1m";
  k.blink = "\x1b[5m";
  k.reverse = "\x1b[7m";
  k.underline = "\x1b[4m";
  for (int i = 0; i < 16; ++i)
    k.foreground[i] = "\x1b[" + std::to_string(i < 8 ? 30 + i : 90 + i - 8) + "m";
  for (int i = 0; i < 8; ++i) k.background[i] = "\x1b[" + std::to_string(40 + i) + "m";
  k.hideCursor = "\x1b[?25l";
  k.showCursor = "\x1b[?25h";
  k.wrapOff = "\x1b[?7l";
  k.wrapOn = "\x1b[?7h";
  return k;
}

namespace {

// The longest stretch of unchanged cells written again in place of a cursor move.
constexpr int kMaxRewrite = 8;

// A cell as the terminal draws it: an unseen cell is a blank in its colours.
struct DrawnCell {
  char32_t ch;
  CellStyle style;
};

DrawnCell drawnCell(const Cell& cell, const TerminalCaps& caps) {
  CellStyle s = styleOf(cell.attr, caps);
  const char32_t ch = s.invisible ? U' ' : cp437ToUnicode(cell.ch);
  s.invisible = false;
  return DrawnCell{ch, s};
}

bool oneColumn(const Cell& cell, const DrawnCell& drawn, const TerminalCodes& k) {
  return drawn.ch == U' ' || !k.unsureWidth[cell.ch];
}

// "ESC [ digits and semicolons m": a select-graphic-rendition sequence that can be merged with
// the one before it.
bool isPlainSgr(std::string_view s) {
  if (s.size() < 3 || s[0] != '\x1b' || s[1] != '[' || s.back() != 'm') return false;
  for (char c : s.substr(2, s.size() - 3))
    if (!((c >= '0' && c <= '9') || c == ';')) return false;
  return true;
}

// Appends an attribute control to `seq`; two plain SGR sequences in a row become one
// ("ESC[30m" and "ESC[46m" become "ESC[30;46m").
void appendSgr(std::string& seq, std::string_view piece, std::size_t& lastSgrAt) {
  if (piece.empty()) return;
  if (lastSgrAt != std::string::npos && isPlainSgr(piece)) {
    seq.pop_back();  // the 'm'
    if (seq.size() == lastSgrAt + 2) seq += '0';  // "ESC[m" is "ESC[0m"
    seq += ';';
    seq.append(piece.substr(2));
    return;
  }
  lastSgrAt = isPlainSgr(piece) ? seq.size() : std::string::npos;
  seq.append(piece);
}

class Writer {
 public:
  Writer(const Page& next, const TerminalCodes& k, TerminalState st) : next_(next), k_(k), st_(st) {}

  void cell(int row, int col) {
    const Cell& cell = next_[row - 1][col - 1];
    const bool guarded = k_.lastCellScrolls && row == kRows && col == kCols;
    if (guarded && (k_.wrapOff.empty() || k_.wrapOn.empty())) return;  // cannot be drawn
    const DrawnCell d = drawnCell(cell, k_.caps);
    moveTo(row, col);
    setStyle(d.style);
    if (guarded) out_ += k_.wrapOff;
    appendUtf8(out_, d.ch);
    if (guarded) out_ += k_.wrapOn;
    ++cells_;
    // The cursor steps on; after the last column it waits to wrap (or has wrapped), and after
    // a character of unsure width it may stand anywhere.
    if (col < kCols && oneColumn(cell, d, k_)) {
      st_.col = col + 1;
    } else {
      st_.row = 0;
      st_.col = 0;
    }
  }

  void hideCursor() {
    if (st_.visibilityKnown && !st_.cursorVisible) return;
    out_ += k_.hideCursor;
    st_.visibilityKnown = true;
    st_.cursorVisible = false;
  }

  void showCursorAt(int row, int col) {
    moveTo(row, col);
    if (st_.visibilityKnown && st_.cursorVisible) return;
    out_ += k_.showCursor;
    st_.visibilityKnown = true;
    st_.cursorVisible = true;
  }

  FrameOutput result() && { return FrameOutput{std::move(out_), st_, cells_}; }

 private:
  // The unchanged cells from the cursor up to (not including) col written again, or nothing
  // when one of them does not carry the style set or may not take one column.
  bool rewriteUpTo(int col, std::string& text) const {
    if (!st_.styleKnown || col - st_.col > kMaxRewrite) return false;
    for (int c = st_.col; c < col; ++c) {
      const Cell& cell = next_[st_.row - 1][c - 1];
      const DrawnCell d = drawnCell(cell, k_.caps);
      if (!(d.style == st_.style) || !oneColumn(cell, d, k_)) return false;
      appendUtf8(text, d.ch);
    }
    return true;
  }

  void moveTo(int row, int col) {
    if (st_.row == row && st_.col == col) return;
    const std::string* best = &k_.moveTo[row - 1][col - 1];
    auto consider = [&best](const std::string& s) {
      if (!s.empty() && s.size() < best->size()) best = &s;
    };
    std::string rewrite;
    if (st_.row == row && st_.col > 0) {
      consider(k_.toColumn[col]);
      if (col > st_.col) {
        consider(k_.right[col - st_.col]);
        if (rewriteUpTo(col, rewrite) && rewrite.size() < best->size()) best = &rewrite;
      } else {
        consider(k_.left[st_.col - col]);
      }
    }
    out_ += *best;
    st_.row = row;
    st_.col = col;
  }

  void setStyle(const CellStyle& to) {
    if (st_.styleKnown && st_.style == to) return;
    const CellStyle& from = st_.style;
    // An attribute can only be turned off with all the others: then everything is set again.
    const bool reset = !st_.styleKnown || (from.bold && !to.bold) || (from.blink && !to.blink) ||
                       (from.reverse && !to.reverse) || (from.underline && !to.underline);
    std::string seq;
    std::size_t lastSgrAt = std::string::npos;
    if (reset) appendSgr(seq, k_.normal, lastSgrAt);
    auto turnOn = [&](bool on, bool was, const std::string& code) {
      if (on && (reset || !was)) appendSgr(seq, code, lastSgrAt);
    };
    turnOn(to.bold, from.bold, k_.bold);
    turnOn(to.blink, from.blink, k_.blink);
    turnOn(to.reverse, from.reverse, k_.reverse);
    turnOn(to.underline, from.underline, k_.underline);
    if (k_.caps.colours > 0) {
      if (reset || from.fg != to.fg) appendSgr(seq, k_.foreground[to.fg & 15], lastSgrAt);
      if (reset || from.bg != to.bg) appendSgr(seq, k_.background[to.bg & 7], lastSgrAt);
    }
    out_ += seq;
    st_.style = to;
    st_.styleKnown = true;
  }

  const Page& next_;
  const TerminalCodes& k_;
  TerminalState st_;
  std::string out_;
  int cells_ = 0;
};

}  // namespace

FrameOutput writeFrame(const Page* shown, const Page& next, const CursorState& cursor,
                       const TerminalCodes& codes, const TerminalState& state) {
  Writer w(next, codes, state);
  // Where the cursor cannot be hidden it is shown, and placed, whatever the screen asks.
  const bool visible = cursor.visible || codes.hideCursor.empty();
  if (!visible) w.hideCursor();  // first, so that it does not flit across the changes
  if (shown) {
    for (const CellRun& run : changedRuns(*shown, next))
      for (int c = run.col; c < run.col + run.length; ++c) w.cell(run.row, c);
  } else {
    for (int r = 1; r <= kRows; ++r)
      for (int c = 1; c <= kCols; ++c) w.cell(r, c);
  }
  if (visible) w.showCursorAt(std::clamp(cursor.row, 1, kRows), std::clamp(cursor.col, 1, kCols));
  return std::move(w).result();
}

}  // namespace kv6

#include "platform/renderer.h"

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

}  // namespace kv6

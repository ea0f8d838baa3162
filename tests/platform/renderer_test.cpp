// What the terminal renderer sends: only changed cells, only the visible page, and how a PC
// attribute looks in colour and in monochrome.
#include "platform/renderer.h"

#include <gtest/gtest.h>

namespace kv6 {
namespace {

// A terminal in memory: what a real one would show after each flush.
class RecordingSink : public CellSink {
 public:
  void putCells(int row, int col, const Cell* cells, int count) override {
    for (int i = 0; i < count; ++i) pending_[row - 1][col - 1 + i] = cells[i];
    cellsSent += count;
  }
  void placeCursor(const CursorState& c) override { pendingCursor_ = c; }
  void flush() override {
    shown = pending_;
    cursor = pendingCursor_;
    ++flushes;
  }
  std::string shownRow(int row) const {
    std::string out;
    for (const Cell& c : shown[row - 1]) out.push_back(static_cast<char>(c.ch));
    return out;
  }

  Page shown{};
  CursorState cursor{};
  int cellsSent = 0;
  int flushes = 0;

 private:
  Page pending_{};
  CursorState pendingCursor_{};
};

TEST(ChangedRuns, FindsEachStretchOfChangedCells) {
  Page a{}, b{};
  b[0][0].ch = 'x';                               // row 1, column 1
  for (int c = 9; c < 14; ++c) b[2][c].ch = 'y';  // row 3, columns 10-14
  b[2][16].attr = 0x1F;                           // an attribute change alone counts
  b[24][79].ch = 'z';                             // the last cell
  std::vector<CellRun> want = {{1, 1, 1}, {3, 10, 5}, {3, 17, 1}, {25, 80, 1}};
  EXPECT_EQ(changedRuns(a, b), want);
  EXPECT_TRUE(changedRuns(b, b).empty());
}

TEST(FrameRenderer, FirstFrameIsSentWholeThenOnlyChanges) {
  TextScreen screen;
  RecordingSink sink;
  FrameRenderer r;
  EXPECT_EQ(r.present(screen, sink), kRows * kCols);
  screen.writeAt(5, 10, "HELLO");
  EXPECT_EQ(r.present(screen, sink), 5);
  EXPECT_EQ(sink.shownRow(5).substr(9, 5), "HELLO");
  int flushes = sink.flushes;
  EXPECT_EQ(r.present(screen, sink), 0);
  EXPECT_EQ(sink.flushes, flushes) << "nothing changed, yet output was sent";
}

TEST(FrameRenderer, PageDrawnWhileTheOtherIsShownStaysUnseenUntilShown) {
  TextScreen screen;
  RecordingSink sink;
  FrameRenderer r;
  screen.writeAt(1, 1, "OLD SCREEN");
  r.present(screen, sink);

  // The next screen is drawn on the hidden page; every key poll presents in between.
  screen.setActivePage(1);
  screen.clear();
  screen.writeAt(1, 1, "NEW SCREEN");
  screen.writeAt(12, 30, "HALF DRAWN");
  int sent = r.present(screen, sink);
  EXPECT_EQ(sent, 0);
  EXPECT_EQ(sink.shownRow(1).substr(0, 10), "OLD SCREEN");
  EXPECT_EQ(sink.shownRow(12).substr(29, 10), std::string(10, ' '));

  screen.setVisiblePage(1);
  r.present(screen, sink);
  EXPECT_EQ(sink.shownRow(1).substr(0, 10), "NEW SCREEN");
  EXPECT_EQ(sink.shownRow(12).substr(29, 10), "HALF DRAWN");
  EXPECT_EQ(sink.shown, screen.page(1));
}

TEST(FrameRenderer, CursorMovesAndHidesWithoutResendingCells) {
  TextScreen screen;
  RecordingSink sink;
  FrameRenderer r;
  r.present(screen, sink);
  int before = sink.cellsSent;
  screen.locate(7, 33);
  screen.setCursorVisible(false);
  EXPECT_EQ(r.present(screen, sink), 0);
  EXPECT_EQ(sink.cellsSent, before);
  EXPECT_EQ(sink.cursor, (CursorState{7, 33, false}));
}

TEST(FrameRenderer, InvalidateSendsEverythingAgain) {
  TextScreen screen;
  RecordingSink sink;
  FrameRenderer r;
  r.present(screen, sink);
  r.invalidate();  // e.g. the window was resized and cleared
  EXPECT_EQ(r.present(screen, sink), kRows * kCols);
}

TEST(Colours, PcOrderSwapsRedAndBlueForAnsi) {
  // PC: 0 black 1 blue 2 green 3 cyan 4 red 5 magenta 6 brown 7 white, +8 bright.
  // ANSI: 0 black 1 red 2 green 3 yellow 4 blue 5 magenta 6 cyan 7 white, +8 bright.
  const int want[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(ansiColour(pc), want[pc]) << "PC colour " << pc;
}

struct StyleCase {
  const char* what;
  int fg, bg;  // as the programs give them (fg + 16 blinks)
  TerminalCaps caps;
  CellStyle style;
};

TEST(Colours, AttributeStyles) {
  const TerminalCaps c16{16, true}, c8{8, true}, mono{0, true}, monoNoBlink{0, false};
  const StyleCase cases[] = {
      {"screen: black on cyan", 0, 3, c16, {0, 6}},
      {"message: yellow on black", 14, 0, c16, {11, 0}},
      {"yellow on 8 colours is bold brown", 14, 0, c8, {3, 0, true}},
      {"accent: blue on white", 1, 7, c16, {4, 7}},
      {"prompt: black on brown", 0, 6, c16, {0, 3}},
      {"blinking light red", 12 + 16, 0, c16, {9, 0, false, true}},
      {"hidden: cyan on cyan", 3, 3, c16, {6, 6, false, false, false, false, true}},
      {"mono white on black", 7, 0, mono, {}},
      {"mono bright white", 15, 0, mono, {7, 0, true}},
      {"mono blinking bright white", 15 + 16, 0, mono, {7, 0, true, true}},
      {"mono black on white is reverse", 0, 7, mono, {7, 0, false, false, true}},
      {"mono blue on black is underlined", 1, 0, mono, {7, 0, false, false, false, true}},
      {"mono black on black unseen", 0, 0, mono, {7, 0, false, false, false, false, true}},
      {"no blink where the terminal has none", 15 + 16, 0, monoNoBlink, {7, 0, true}},
  };
  for (const StyleCase& c : cases)
    EXPECT_EQ(styleOf(makeAttr(c.fg, c.bg), c.caps), c.style) << c.what;
}

}  // namespace
}  // namespace kv6

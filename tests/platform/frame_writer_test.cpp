// The bytes the frame writer sends: applied to a small ANSI terminal model, they must make it
// show exactly the new frame, with the cursor where the screen has it; and they must be few:
// a colour only when it changes, no cursor move where the cursor already is, a typed character
// as the character alone.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/renderer.h"
#include "platform/terminfo.h"

namespace kv6 {
namespace {

// ---- A terminal of 80 x 25 that understands what ansiTerminalCodes sends ------------------------

struct ShownCell {
  char32_t ch = U' ';
  CellStyle style;
  // Compares the character and every field of the style, so expectedCell has to bring fields that
  // a terminal cannot show to a fixed value first.
  bool operator==(const ShownCell&) const = default;
};

// Plays the receiving side: feed splits the bytes into backspaces, control sequences and UTF-8
// characters, control changes the cursor and the style, and print puts a character in the current
// style into the grid. Rows and columns count from 1, as in the sequences. Anything the model does
// not know fails the test, so the writer cannot send a sequence that goes unnoticed.
class AnsiTerminal {
 public:
  // wrapDelay: after the last column the cursor waits for the next character before it wraps
  // (as VT100s and xterm do); otherwise it wraps at once, and at the bottom right the screen
  // scrolls.
  explicit AnsiTerminal(bool wrapDelay = true) : wrapDelay_(wrapDelay) {}

  // Keeps no unfinished input between calls, so a sequence or a character must be complete within
  // one call. A failed ASSERT returns from feed at once, and the rest of the bytes is then not
  // applied.
  void feed(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
      if (bytes[i] == '\b') {
        pending_ = false;
        // Backspace moves without erasing and stops at column 1; it does not go back to the row
        // above.
        col_ = std::max(col_ - 1, 1);
        ++i;
        continue;
      }
      if (bytes[i] == '\x1b') {
        ASSERT_LT(i + 1, bytes.size()) << "a lone ESC at the end";
        ASSERT_EQ(bytes[i + 1], '[') << "not a control sequence: " << testing::PrintToString(bytes.substr(i));
        // A sequence ends at the first byte from 0x40 to 0x7E; digits, semicolons and the question
        // mark all lie below that. For ESC[5;80H the parameters are "5;80" and the final byte is
        // H.
        std::size_t end = i + 2;
        while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7e)) ++end;
        ASSERT_LT(end, bytes.size()) << "an unfinished control sequence";
        control(bytes.substr(i + 2, end - i - 2), bytes[end]);
        i = end + 1;
        continue;
      }
      char32_t ch = 0;
      i += decodeUtf8(bytes, i, ch);
      print(ch);
    }
  }

  const ShownCell& at(int row, int col) const { return cells_[row - 1][col - 1]; }
  int row() const { return row_; }
  int col() const { return col_; }
  bool cursorVisible() const { return visible_; }
  const CellStyle& style() const { return style_; }
  bool scrolled() const { return scrolled_; }
  bool pendingWrap() const { return pending_; }

 private:
  // Stores the character in ch and returns the number of bytes used, through the comma operator.
  // The lead byte gives the length. For E2 96 88 the parts are 0x2000, 0x580 and 0x08, together
  // U+2588, and 3 is returned. The input must be well-formed and i must stand on a lead byte.
  static std::size_t decodeUtf8(const std::string& s, std::size_t i, char32_t& ch) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    if (b(0) < 0x80) return ch = b(0), 1;
    if (b(0) < 0xE0) return ch = ((b(0) & 0x1F) << 6) | (b(1) & 0x3F), 2;
    if (b(0) < 0xF0) return ch = ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F), 3;
    return ch = ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F), 4;
  }

  // Splits at semicolons, with an empty part counting as 0. The result has at least one element,
  // so n[0] can be used without a check: "93;44" gives 93 and 44, while the empty text of ESC[m
  // gives a single 0, which means reset.
  static std::vector<int> params(const std::string& p) {
    std::vector<int> out;
    std::size_t start = 0;
    for (;;) {
      const std::size_t semi = p.find(';', start);
      const std::string part = p.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
      out.push_back(part.empty() ? 0 : std::stoi(part));
      if (semi == std::string::npos) return out;
      start = semi + 1;
    }
  }

  void control(const std::string& p, char final) {
    pending_ = false;
    // The private modes are handled before params is called, because std::stoi would throw on the
    // question mark.
    if (p == "?25" && (final == 'h' || final == 'l')) return void(visible_ = final == 'h');
    if (p == "?7" && (final == 'h' || final == 'l')) return void(autoWrap_ = final == 'h');
    const std::vector<int> n = params(p);
    switch (final) {
      case 'H':
        row_ = std::clamp(n[0], 1, kRows);
        // A missing column means 1, and the clamp turns 0 into 1 as well, so ESC[H goes to the top
        // left corner.
        col_ = std::clamp(n.size() > 1 ? n[1] : 1, 1, kCols);
        return;
      case 'G': col_ = std::clamp(n[0], 1, kCols); return;
      // ESC[C without a number arrives here as 0 and must still move by one.
      case 'C': col_ = std::clamp(col_ + std::max(n[0], 1), 1, kCols); return;
      case 'D': col_ = std::clamp(col_ - std::max(n[0], 1), 1, kCols); return;
      case 'm':
        // Applied from left to right, which matters for 0;93;40: the reset comes first and the
        // colours set after it remain.
        for (int v : n) sgr(v);
        return;
    }
    // Reached for an unknown final byte only, since every case above returns.
    ADD_FAILURE() << "unknown control sequence " << testing::PrintToString(p + final);
  }

  // Colours are stored in the terminal's order, not the PC's: PC yellow, 14, arrives as 93 and is
  // kept as 93 - 90 + 8 = 11. Bright backgrounds are not accepted, so sending one would fail the
  // test.
  void sgr(int v) {
    if (v == 0) style_ = CellStyle{};
    else if (v == 1) style_.bold = true;
    else if (v == 4) style_.underline = true;
    else if (v == 5) style_.blink = true;
    else if (v == 7) style_.reverse = true;
    else if (v >= 30 && v <= 37) style_.fg = v - 30;
    else if (v >= 90 && v <= 97) style_.fg = v - 90 + 8;
    else if (v >= 40 && v <= 47) style_.bg = v - 40;
    else ADD_FAILURE() << "unknown SGR " << v;
  }

  void print(char32_t ch) {
    // A wrap left waiting by the previous character takes place now, before this one is stored.
    if (pending_) {
      pending_ = false;
      newLine();
    }
    cells_[row_ - 1][col_ - 1] = ShownCell{ch, style_};
    // In the last column three things can happen. With wrapping off the cursor stays where it is,
    // with wrapDelay_ the wrap waits for the next character, and otherwise the cursor goes to the
    // next row at once.
    if (col_ < kCols) return void(++col_);
    if (!autoWrap_) return;
    if (wrapDelay_) return void(pending_ = true);
    newLine();
  }

  void newLine() {
    col_ = 1;
    if (row_ < kRows) return void(++row_);
    // Never cleared again, so even a scroll that later output would cover up is still found by
    // showsLastFrame.
    scrolled_ = true;
    for (int r = 1; r < kRows; ++r) cells_[r - 1] = cells_[r];
    cells_[kRows - 1].fill(ShownCell{});
  }

  std::array<std::array<ShownCell, kCols>, kRows> cells_{};
  int row_ = 1, col_ = 1;
  bool visible_ = true;
  bool autoWrap_ = true;
  bool pending_ = false;
  bool wrapDelay_;
  bool scrolled_ = false;
  CellStyle style_;
};

// What a cell of the frame must look like on the terminal.
ShownCell expectedCell(const Cell& cell, const TerminalCaps& caps) {
  CellStyle s = styleOf(cell.attr, caps);
  // Invisible text is expected as a blank, and the flag is then cleared because the model has no
  // such attribute and could never match it.
  const char32_t ch = s.invisible ? U' ' : cp437ToUnicode(cell.ch);
  s.invisible = false;
  // These are the colours the model keeps when no colour sequence ever arrives.
  if (caps.colours == 0) s.fg = 7, s.bg = 0;  // a monochrome terminal never sets colours
  return ShownCell{ch, s};
}

// The frame writer and the terminal model side by side, frame after frame.
struct Session {
  explicit Session(TerminalCaps caps = {}, bool wrapDelay = true)
      : codes(ansiTerminalCodes(caps)), terminal(wrapDelay) {}

  // Sends a frame; returns the bytes sent.
  std::string present(const Page& frame, CursorState cursor) {
    // Without a valid previous frame the writer gets a null pointer and writes every cell;
    // otherwise it sends the differences. The state tells it what it may assume about cursor,
    // style and visibility, and the state it returns has to be handed in with the next frame.
    FrameOutput out = writeFrame(valid ? &shown : nullptr, frame, cursor, codes, state);
    terminal.feed(out.bytes);
    shown = frame;
    valid = true;
    state = out.state;
    cells = out.cells;
    return out.bytes;
  }

  // The terminal shows the frame sent last, the cursor where asked, and the writer's idea of
  // the terminal is the truth.
  ::testing::AssertionResult showsLastFrame(const CursorState& cursor) const {
    // Compares the grid with the whole frame, not just with the cells sent, so a change that the
    // writer missed is found too.
    for (int r = 1; r <= kRows; ++r)
      for (int c = 1; c <= kCols; ++c)
        if (!(terminal.at(r, c) == expectedCell(shown[r - 1][c - 1], codes.caps)))
          return ::testing::AssertionFailure()
                 << "cell " << r << "," << c << " shows U+" << std::hex
                 << static_cast<unsigned>(terminal.at(r, c).ch) << " instead of code "
                 << static_cast<int>(shown[r - 1][c - 1].ch);
    if (terminal.cursorVisible() != cursor.visible)
      return ::testing::AssertionFailure() << "cursor visibility " << terminal.cursorVisible();
    // The place of a hidden cursor does not matter, as the writer may leave it wherever the last
    // cell put it.
    if (cursor.visible && (terminal.row() != cursor.row || terminal.col() != cursor.col))
      return ::testing::AssertionFailure() << "cursor at " << terminal.row() << "," << terminal.col()
                                           << " instead of " << cursor.row << "," << cursor.col;
    // Row 0 means that the writer does not claim to know the position. If it does claim one, it
    // must be exact, and no wrap may be waiting: the next character would then land in another row
    // than the writer expects.
    if (state.row != 0 && (state.row != terminal.row() || state.col != terminal.col() || terminal.pendingWrap()))
      return ::testing::AssertionFailure() << "the writer thinks the cursor is at " << state.row << ","
                                           << state.col << "; it is at " << terminal.row() << ","
                                           << terminal.col();
    CellStyle have = terminal.style();
    // On a monochrome terminal the writer may remember colours that it never sent. They are copied
    // over, so that just the other attributes are compared.
    if (codes.caps.colours == 0) have.fg = state.style.fg, have.bg = state.style.bg;
    if (state.styleKnown && !(have == state.style))
      return ::testing::AssertionFailure() << "the writer's idea of the attributes is wrong";
    if (state.visibilityKnown && state.cursorVisible != terminal.cursorVisible())
      return ::testing::AssertionFailure() << "the writer's idea of the cursor visibility is wrong";
    if (terminal.scrolled()) return ::testing::AssertionFailure() << "the terminal scrolled";
    return ::testing::AssertionSuccess();
  }

  TerminalCodes codes;
  AnsiTerminal terminal;
  TerminalState state;
  Page shown{};
  // While this is false, the next present counts as the first one. Tests set it back, together
  // with a new TerminalState, to act out a cleared terminal.
  bool valid = false;
  int cells = 0;
};

Page filledPage(uint8_t attr) {
  Page p{};
  for (auto& row : p) row.fill(Cell{' ', attr});
  return p;
}

// Writes raw PC codes, one byte per cell, not UTF-8: "\xCD" is one box line. It does not wrap or
// check bounds, so the text must fit in the row.
void write(Page& p, int row, int col, std::string_view text, uint8_t attr) {
  for (std::size_t i = 0; i < text.size(); ++i)
    p[row - 1][col - 1 + i] = Cell{static_cast<uint8_t>(text[i]), attr};
}

const uint8_t kScreen = makeAttr(0, 3);  // black on cyan
const uint8_t kField = makeAttr(15, 1);  // bright white on blue
const uint8_t kTitle = makeAttr(14, 0);  // yellow on black

// ---- The terminal shows what the frames hold ----------------------------------------------------

TEST(FrameWriter, RandomFramesShowExactlyOnEveryKindOfTerminal) {
  struct Kind {
    const char* what;
    TerminalCaps caps;
    bool wrapDelay;
    bool exactSize;  // 80 x 25: the bottom-right cell must not scroll
  };
  const Kind kinds[] = {
      {"16 colours", {16, true}, true, false},
      {"8 colours", {8, true}, true, false},
      {"monochrome", {0, true}, true, false},
      {"monochrome without blink", {0, false}, true, false},
      {"16 colours, 80 x 25, wrapping at once", {16, true}, false, true},
  };
  // 12 + 16 is colour 12 blinking, and 3 on 3 is text in the colour of its own background.
  const uint8_t attrs[] = {kScreen, kField, kTitle, makeAttr(12 + 16, 0), makeAttr(0, 7),
                           makeAttr(1, 0), makeAttr(3, 3), makeAttr(7, 0), makeAttr(15, 4)};
  for (const Kind& kind : kinds) {
    // The fixed seed gives the same frames on each run and for each kind of terminal, so a
    // reported frame number can be reproduced.
    std::mt19937 rng(1986);
    Session s(kind.caps, kind.wrapDelay);
    s.codes.lastCellScrolls = kind.exactSize;
    s.codes.unsureWidth[0x01] = true;  // a smiley that might be drawn two columns wide
    Page frame = filledPage(kScreen);
    for (int step = 0; step < 300; ++step) {
      // Every tenth frame changes 40 stretches, the others one to four, so both big redraws and
      // small edits are met.
      const int edits = step % 10 == 0 ? 40 : 1 + static_cast<int>(rng() % 4);
      for (int e = 0; e < edits; ++e) {
        const int row = 1 + static_cast<int>(rng() % kRows);
        const int col = 1 + static_cast<int>(rng() % kCols);
        const int len = 1 + static_cast<int>(rng() % 12);
        const uint8_t attr = attrs[rng() % std::size(attrs)];
        for (int c = col; c < col + len && c <= kCols; ++c) {
          // About one cell in three takes any of the 256 codes, including those shown as several
          // bytes of UTF-8 and the smiley marked above; the rest are plain letters.
          const uint8_t ch = rng() % 3 == 0 ? static_cast<uint8_t>(rng() % 256) : static_cast<uint8_t>('a' + rng() % 26);
          frame[row - 1][c - 1] = Cell{ch, attr};
        }
      }
      const CursorState cursor{1 + static_cast<int>(rng() % kRows), 1 + static_cast<int>(rng() % kCols),
                               rng() % 4 != 0};
      // Both must be reset: without a previous frame every cell is sent again, and with a new
      // state the writer can no longer rely on the old cursor position or colours.
      if (step % 50 == 49) s.valid = false, s.state = TerminalState{};  // as after a resize
      s.present(frame, cursor);
      // An ASSERT, because later frames build on this one and would merely repeat the same
      // failure.
      ASSERT_TRUE(s.showsLastFrame(cursor)) << kind.what << ", frame " << step;
    }
  }
}

TEST(FrameWriter, AFrameAfterAClearIsWrittenWholeFromUnknownAttributes) {
  Session s;
  Page frame = filledPage(kScreen);
  write(frame, 1, 1, "MAIN MENU", kTitle);
  const std::string bytes = s.present(frame, {12, 40, true});
  EXPECT_EQ(s.cells, kRows * kCols);
  // rfind with position 0 tests for a prefix. The first colours follow a 0, since the attributes
  // are unknown at the start. The change to the screen colours needs no reset, because only the
  // two colours differ.
  EXPECT_EQ(bytes.rfind("\x1b[1;1H\x1b[0;93;40mMAIN MENU\x1b[30;46m ", 0), 0u)
      << testing::PrintToString(bytes.substr(0, 40));
  EXPECT_TRUE(s.showsLastFrame({12, 40, true}));
  // Whatever was on the terminal before a clear counts for nothing.
  s.valid = false;
  s.state = TerminalState{};
  s.present(frame, {12, 40, true});
  EXPECT_EQ(s.cells, kRows * kCols);
}

// ---- Only what is needed is sent ----------------------------------------------------------------

struct Keystroke {
  // The cases share one setup: a field in columns 1 to 40 of the row, with the cursor on the cell
  // that is typed into.
  const char* what;
  int row, col;          // the cell typed into (the cursor stands on it)
  std::string before;    // what the field holds there before
  std::string typed;     // what it holds after
  uint8_t attr;          // of the typed cell
  CursorState cursorAfter;
  std::string bytes;
};

TEST(FrameWriter, AKeystrokeSendsOnlyItsCharacter) {
  const Keystroke cases[] = {
      {"a letter in the field's colours", 5, 20, " ", "R", kField, {5, 21, true}, "R"},
      {"a blank over a blank steps the cursor by writing it again", 5, 20, " ", " ", kField, {5, 21, true}, " "},
      {"backspace: the cell blanked, the cursor back on it", 5, 20, "d", " ", kField, {5, 20, true},
       " \b"},
      {"a letter on another background sets only the background", 5, 20, " ", "x", makeAttr(15, 4),
       {5, 21, true}, "\x1b[41mx"},
      {"a letter in other colours sets both at once", 5, 20, " ", "x", kScreen, {5, 21, true},
       "\x1b[30;46mx"},
      {"the cursor moved one on without a change", 5, 20, "d", "d", kField, {5, 22, true}, "d "},
      {"the cursor leaves the field", 5, 20, "d", "d", kField, {9, 1, true}, "\x1b[9;1H"},
  };
  for (const Keystroke& c : cases) {
    Session s;
    Page frame = filledPage(kScreen);
    write(frame, c.row, 1, std::string(40, ' '), kField);
    write(frame, c.row, c.col, c.before, kField);
    // The frame before: the last cell written is in the field, the cursor on the cell typed into.
    s.present(frame, {c.row, c.col, true});
    // Changes the cell to the left of the cursor, column 19 when typing in column 20. Writing it
    // leaves the writer in the field's colours, which is why the next letter can go out without a
    // colour sequence.
    frame[c.row - 1][c.col - 2] = Cell{'o', kField};
    s.present(frame, {c.row, c.col, true});
    write(frame, c.row, c.col, c.typed, c.attr);
    // Where the cursor moves from 20 to 22, the two cells passed over, "d" and a blank, are sent
    // again: two bytes against four for ESC[2C. For the backspace case the blank moves the cursor
    // to 21 and \b brings it back to 20.
    EXPECT_EQ(s.present(frame, c.cursorAfter), c.bytes) << c.what;
    EXPECT_TRUE(s.showsLastFrame(c.cursorAfter)) << c.what;
  }
}

TEST(FrameWriter, NothingChangedSendsNothing) {
  Session s;
  Page frame = filledPage(kScreen);
  s.present(frame, {3, 4, true});
  // The same frame and the same cursor must give an empty string, without even a repeated cursor
  // position.
  EXPECT_EQ(s.present(frame, {3, 4, true}), "");
  EXPECT_EQ(s.cells, 0);
  s.present(frame, {3, 4, false});
  EXPECT_EQ(s.present(frame, {7, 7, false}), "") << "a hidden cursor is not moved";
}

struct StyleChange {
  const char* what;
  TerminalCaps caps;
  // Attributes of two neighbouring cells, written one after the other; bytes holds the sequence
  // expected between them.
  uint8_t from, to;
  std::string bytes;  // written before the character
};

TEST(FrameWriter, AttributesChangeOnlyAsMuchAsNeeded) {
  const TerminalCaps c16{16, true}, c8{8, true}, mono{0, true};
  const StyleChange cases[] = {
      {"same colours: nothing", c16, kField, kField, ""},
      {"foreground only", c16, makeAttr(0, 3), makeAttr(4, 3), "\x1b[31m"},
      {"background only", c16, makeAttr(0, 3), makeAttr(0, 7), "\x1b[47m"},
      {"both colours in one sequence", c16, makeAttr(0, 3), makeAttr(14, 1), "\x1b[93;44m"},
      {"blink added keeps the colours", c16, makeAttr(12, 0), makeAttr(12 + 16, 0), "\x1b[5m"},
      {"blink taken away resets and sets the colours again", c16, makeAttr(12 + 16, 0), makeAttr(12, 0),
       "\x1b[0;91;40m"},
      {"8 colours: bright is bold added", c8, makeAttr(6, 0), makeAttr(14, 0), "\x1b[1m"},
      {"8 colours: bold taken away resets", c8, makeAttr(14, 0), makeAttr(6, 1), "\x1b[0;33;44m"},
      {"monochrome: a light background is reverse video", mono, makeAttr(7, 0), makeAttr(0, 7), "\x1b[7m"},
      {"monochrome: back to normal", mono, makeAttr(0, 7), makeAttr(7, 0), "\x1b[m"},
      {"monochrome: no colour is ever sent", mono, makeAttr(2, 0), makeAttr(4, 0), ""},
  };
  for (const StyleChange& c : cases) {
    Session s(c.caps);
    Page frame = filledPage(c.from);
    s.present(frame, {1, 1, false});
    // Brings the cursor to column 11 with the first attribute active, so the next frame sends
    // nothing but the change of attributes and the B.
    frame[4][9] = Cell{'A', c.from};
    s.present(frame, {1, 1, false});
    frame[4][10] = Cell{'B', c.to};  // right after the A: no cursor move
    // Blink and bold are taken away by a reset, which drops the colours too, so both have to be
    // sent again: ESC[0;91;40m. Adding an attribute leaves the colours alone and needs just its
    // own number.
    EXPECT_EQ(s.present(frame, {1, 1, false}), c.bytes + "B") << c.what;
    EXPECT_TRUE(s.showsLastFrame({1, 1, false})) << c.what;
  }
}

struct Gap {
  const char* what;
  std::string between;  // the unchanged cells between two changed ones
  uint8_t attr;         // of the unchanged cells
  std::string bytes;    // what is sent for the second cell, after the first
};

// A stretch is sent again only if it takes fewer bytes than the move. "abc" is 3 bytes against 4
// for ESC[3C, while "abcd" ties with ESC[4C and the move is used. Cells in another colour would
// need colour sequences as well, so they are skipped even when there is only one.
TEST(FrameWriter, ShortUnchangedStretchesAreWrittenAgainWhereThatIsShorterThanAMove) {
  const Gap cases[] = {
      {"two letters", "ab", kField, "abY"},
      {"three letters: still shorter than ESC[3C", "abc", kField, "abcY"},
      {"four letters: the move is as short", "abcd", kField, "\x1b[4CY"},
      {"another colour: moved over", "a", kTitle, "\x1b[CY"},
      {"a box line costs its three bytes of UTF-8: no shorter", std::string(1, '\xCD'), kField, "\x1b[CY"},
      {"a blank and a box line: no shorter", " \xCD", kField, "\x1b[2CY"},
      {"a blank and two letters", " ab", kField, " abY"},
      {"far: a column move", std::string(30, 'x'), kField, "\x1b[41GY"},
  };
  for (const Gap& c : cases) {
    Session s;
    Page frame = filledPage(kField);
    write(frame, 3, 11, c.between, c.attr);
    s.present(frame, {25, 1, false});
    frame[2][9] = Cell{'X', kField};
    // The unchanged cells start in column 11, so 30 of them put the Y in column 41. There ESC[30C
    // and ESC[41G are equally long, and the column form is the one expected.
    const int second = 11 + static_cast<int>(c.between.size());
    frame[2][second - 1] = Cell{'Y', kField};
    const std::string bytes = s.present(frame, {25, 1, false});
    // The X needs a full address because the cursor is far away; what follows it depends on the
    // gap alone. The hidden cursor adds nothing at the end.
    EXPECT_EQ(bytes, "\x1b[3;10HX" + c.bytes) << c.what;
    EXPECT_TRUE(s.showsLastFrame({25, 1, false})) << c.what;
  }
}

struct CursorCase {
  const char* what;
  CursorState before, after;
  std::string bytes;
};

TEST(FrameWriter, CursorIsPlacedAndShownOnlyWhenItChanges) {
  const CursorCase cases[] = {
      {"same place", {4, 10, true}, {4, 10, true}, ""},
      {"hidden", {4, 10, true}, {4, 10, false}, "\x1b[?25l"},
      {"shown again elsewhere: placed, then shown", {4, 10, false}, {6, 2, true}, "\x1b[6;2H\x1b[?25h"},
      {"same row, to the left", {4, 10, true}, {4, 3, true}, "\x1b[3G"},
      {"one to the left", {4, 10, true}, {4, 9, true}, "\b"},
      {"same row, just right over a blank", {4, 10, true}, {4, 11, true}, " "},
  };
  for (const CursorCase& c : cases) {
    Session s;
    const Page frame = filledPage(kScreen);
    s.present(frame, c.before);
    // The shortest form wins here too: \b for one step left, and the blank itself, in the colours
    // already set, for one step right. A cursor that reappears is placed before it is shown, so
    // that it does not flash at its old place.
    EXPECT_EQ(s.present(frame, c.after), c.bytes) << c.what;
    EXPECT_TRUE(s.showsLastFrame(c.after)) << c.what;
  }
}

TEST(FrameWriter, CellsAreWrittenBeforeTheCursorIsShown) {
  Session s;
  Page frame = filledPage(kScreen);
  s.present(frame, {1, 1, false});
  write(frame, 10, 10, "OK", kScreen);
  const std::string bytes = s.present(frame, {20, 5, true});
  // The cursor comes last: shown any earlier, it would be seen running along with the text.
  EXPECT_EQ(bytes, "\x1b[10;10HOK\x1b[20;5H\x1b[?25h");
}

TEST(FrameWriter, ATerminalThatCannotHideTheCursorStillGetsItPlaced) {
  Session s;
  s.codes.hideCursor.clear();
  s.codes.showCursor.clear();
  Page frame = filledPage(kScreen);
  s.present(frame, {1, 1, false});
  // A cursor that cannot be hidden stays in sight, so it is placed at 8,8 even though the frame
  // asks for it to be invisible.
  EXPECT_EQ(s.present(frame, {8, 8, false}), "\x1b[8;8H");
}

TEST(FrameWriter, AfterTheLastColumnTheNextRowIsAddressed) {
  Session s;
  Page frame = filledPage(kScreen);
  s.present(frame, {1, 1, false});
  frame[4][79] = Cell{'E', kScreen};
  frame[5][0] = Cell{'S', kScreen};
  // After column 80 the cursor may wait at the edge or be in the next row already, depending on
  // the terminal. The writer therefore gives the full address 6;1, even though S is the very next
  // cell.
  EXPECT_EQ(s.present(frame, {1, 1, false}), "\x1b[5;80HE\x1b[6;1HS");
  EXPECT_TRUE(s.showsLastFrame({1, 1, false}));
}

TEST(FrameWriter, ACharacterOfUnsureWidthLeavesTheCursorPositionUnknown) {
  Session s;
  s.codes.unsureWidth[0x01] = true;
  Page frame = filledPage(kScreen);
  s.present(frame, {1, 1, false});
  frame[2][4] = Cell{0x01, kScreen};
  frame[2][5] = Cell{'x', kScreen};
  // If the smiley took two columns, the cursor would be in column 7 and not 6. The x is next to it
  // and would normally follow without a move, but here it gets its full address.
  EXPECT_EQ(s.present(frame, {1, 1, false}), "\x1b[3;5H" + cp437ToUtf8(0x01) + "\x1b[3;6Hx");
}

TEST(FrameWriter, TheBottomRightCellOfATerminalThatWouldScrollIsWrittenWithoutWrapping) {
  Session s({16, true}, /*wrapDelay=*/false);
  // Tells the writer that the model now wraps at once: printing in row 25, column 80 would push
  // the whole screen up by one row unless wrapping is turned off for that cell.
  s.codes.lastCellScrolls = true;
  Page frame = filledPage(kScreen);
  frame[24][79] = Cell{'Z', kScreen};
  s.present(frame, {1, 1, true});
  EXPECT_TRUE(s.showsLastFrame({1, 1, true}));
  EXPECT_EQ(s.terminal.at(25, 80).ch, U'Z');

  // Without a way to stop the wrap, the cell is left out rather than scroll the screen.
  Session bare({16, true}, /*wrapDelay=*/false);
  bare.codes.lastCellScrolls = true;
  // An empty string stands for something the terminal cannot do, as with hideCursor above.
  bare.codes.wrapOff.clear();
  bare.present(frame, {1, 1, true});
  EXPECT_FALSE(bare.terminal.scrolled());
  // Exactly one cell is missing from the count, the bottom-right one: 1999 of 2000.
  EXPECT_EQ(bare.cells, kRows * kCols - 1);
}

// ---- Terminfo strings ---------------------------------------------------------------------------

TEST(Terminfo, PaddingDelaysAreLeftOut) {
  const std::pair<std::string, std::string> cases[] = {
      {"\x1b[1m$<2>", "\x1b[1m"},
      {"\x1b[H\x1b[J$<50>", "\x1b[H\x1b[J"},
      {"\x1b[%i%p1%d;%p2%dH$<5/>", "\x1b[%i%p1%d;%p2%dH"},
      {"$<1.5*>x", "x"},
      {"cost $<not a delay>", "cost $<not a delay>"},
      {"$<", "$<"},
      {"\x1b[m\x0f", "\x1b[m\x0f"},
  };
  // A delay is a number between $< and >, optionally with a decimal part, a * or a /, and is
  // removed wherever it stands. Text that merely starts like one is kept, as "$<" and "$<not a
  // delay>" show. The parameter codes such as %p1%d have to stay untouched.
  for (const auto& [in, want] : cases) EXPECT_EQ(withoutPadding(in), want) << testing::PrintToString(in);
}

}  // namespace
}  // namespace kv6

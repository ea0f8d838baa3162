// GRAPH time bars: start, length, symbols, done part, float, end marks and clipping.
#include <gtest/gtest.h>

#include "scheduler/graph_bar.h"

namespace kv6::sched {
namespace {

// The default symbols: 1 "=", 2 "-", 3 ".", 4 ":", 5 "<", 6 ">", 7 "X", 8 "S", 9 "*".
SymbolSet defaults() {
  // The string starts with a blank as filler, so that chars[i] is symbol i; slot 0 of the set
  // stays zero.
  SymbolSet s{};
  const char* chars = " =-.:<>XS*";
  for (int i = 1; i <= 9; ++i) s[i] = static_cast<uint8_t>(chars[i]);
  return s;
}

// The whole start is cut, not rounded: 5.5 becomes 5. Tests that want an inconsistent pair must
// set the field afterwards.
BarTask task(float es, float dur, int floatCode, bool deps = false, int percent = 0, float finish = 0) {
  BarTask t;
  t.earlyStart = es;
  t.earlyStartWhole = static_cast<int>(es);
  t.duration = dur;
  t.floatCode = floatCode;
  t.hasDependencies = deps;
  t.percentDone = percent;
  t.finishPeriod = finish;
  return t;
}

struct ExtentCase {
  const char* what;
  BarTask t;
  int start, length, floatPeriods;
};

// The length counts the periods a bar touches: 1.5 + 2 ends at 3.5 and touches periods 1, 2 and 3.
// A finished task is placed back from its finish, so 7.5 - 2 = 5.5 starts in period 5 with length
// 3. Its plain float drops to 0, but the code 9997 is kept.
TEST(GraphBarExtent, LengthStartAndFloatFollowTheTask) {
  const ExtentCase cases[] = {
      {"whole duration from a whole start", task(1, 2, 0), 1, 2, 0},
      {"fractional duration adds one period", task(1, 2.5f, 0), 1, 3, 0},
      {"whole duration ending in a fraction adds one", task(1.5f, 2, 0), 1, 3, 0},
      {"milestone", task(5, 0, 9999), 5, 0, 9999},
      {"finished: start from the finish period", task(5, 3, 4, false, 100, 8), 5, 3, 0},
      {"finished keeps the end-task code", task(5, 3, 9997, false, 100, 8), 5, 3, 9997},
      {"finished with a fractional start", task(5.5f, 2, 0, false, 100, 7.5f), 5, 3, 0},
      {"finished before period 1 is held at 1", task(0.5f, 1, 0, false, 100, 1.5f), 1, 2, 0},
  };
  for (const auto& c : cases) {
    BarExtent e = barExtent(c.t);
    EXPECT_EQ(e.start, c.start) << c.what;
    EXPECT_EQ(e.length, c.length) << c.what;
    EXPECT_EQ(e.floatPeriods, c.floatPeriods) << c.what;
  }
}

// critical chooses between the "=" and "-" bar symbols, while criticalPath decides whether float
// is drawn. For rows that are not visible, column and text are only fillers.
struct BarCase {
  const char* what;
  BarTask t;
  bool critical;
  bool criticalPath;
  int firstShown;
  bool visible;
  int column;
  std::string text;
};

// A period is three columns wide and the first one shown begins at column 34, so period 5 in a
// window from 1 lies at 34 + 4 * 3 = 46. A bar of n periods fills 3n + 1 columns, both boundaries
// included: duration 2 covers 34 to 40. Two periods of float add six more, the last being the
// successor mark. Clipping drops an end mark that falls outside the window, as in the bar from
// period 1 seen from period 3.
TEST(GraphBar, SymbolsMarksAndClipping) {
  const BarCase cases[] = {
      {"duration 2 at the window start covers columns 34-40", task(1, 2, 9997), true, true, 1, true, 34,
       "S=====X"},
      {"50 % done of two periods shows three finished symbols", task(1, 2, 9999), false, true, 1, true, 34,
       "S:::--X"},
      {"float drawn with the critical path", task(1, 1, 2, true), false, true, 1, true, 34, "<-->.....>"},
      {"no float symbols without the critical path", task(1, 1, 2, true), false, false, 1, true, 34, "<-->"},
      {"zero float off the critical sequence ends with the successor mark", task(2, 1, 9998), false, true, 1,
       true, 37, "S-->"},
      {"milestone on the boundary column of its period", task(5, 0, 9999), false, true, 1, true, 46, "*"},
      {"finished milestone", task(5, 0, 9999, false, 100, 5), false, true, 1, true, 46, ":"},
      {"finished bar ignores the done part and float", task(5, 3, 4, true, 100, 8), false, true, 1, true, 46,
       "<::::::::>"},
      {"bar starting left of the window shows its visible part", task(1, 4, 9999), false, true, 3, true, 34,
       "------X"},
      {"float reaching into the window", task(1, 1, 5), false, true, 4, true, 34, ".........>"},
      {"bar right of the window", task(20, 2, 9999), false, true, 1, false, 34, ""},
      {"bar and float ending left of the window", task(1, 1, 2), false, true, 5, false, 34, ""},
      {"milestone left of the window", task(2, 0, 9999), false, true, 5, false, 34, ""},
      {"cut at the right edge of the screen", task(15, 10, 9999), false, true, 1, true, 76, "S----"},
  };
  const SymbolSet sym = defaults();
  for (const auto& c : cases) {
    BarTask t = c.t;
    // The done part is switched on by the text "50 %" in the row's name, so rewording that name
    // changes what is drawn.
    if (std::string(c.what).find("50 %") != std::string::npos) t.percentDone = 50;
    BarDrawing d = buildBar(t, barExtent(t), c.critical, c.criticalPath, c.firstShown, sym);
    EXPECT_EQ(d.visible, c.visible) << c.what;
    if (!c.visible) continue;
    EXPECT_EQ(d.column, c.column) << c.what;
    EXPECT_EQ(d.text, c.text) << c.what;
    // Columns count from 1, so the last character sits at column + size - 1.
    EXPECT_LE(d.column + static_cast<int>(d.text.size()) - 1, 80) << c.what;
  }
}

// Values only a damaged or foreign task file can hold: the bar must still be drawn within the
// screen line, or not at all, and never fail.
TEST(GraphBar, DamagedTaskValuesStayOnTheLine) {
  // Runs from -1000000 to 2000000, so both ends lie outside the window and all 47 columns show
  // plain bar without marks.
  BarTask farLeft = task(-1000000, 3000000, 9999);
  farLeft.earlyStartWhole = -1000000;
  // Columns 34 to 80 hold 47 characters, the longest text possible. A tenth of sixty periods is 6
  // periods or 18 columns, hence 18 done symbols after the "S" and 28 open ones. A float of 9000
  // is below the markers and is drawn as ordinary float. Duration 1e30 fits no integer type, and
  // C++ leaves such a conversion undefined, so the value has to be limited before it becomes a
  // length.
  const BarCase cases[] = {
      {"negative duration: no bar", task(3, -2, 9999), false, true, 1, false, 34, ""},
      {"negative fractional duration rounds to a milestone", task(3, -0.5f, 9999), false, true, 1, true, 40, "*"},
      {"negative duration with float: no bar either", task(1, -1, 2), false, true, 1, false, 34, ""},
      {"finished with a negative duration", task(3, -2, 9999, false, 100, 4), false, true, 1, false, 34, ""},
      {"a duration of a billion periods", task(1, 1e9f, 9999), false, true, 1, true, 34,
       "S" + std::string(46, '-')},
      {"a duration beyond any whole number", task(1, 1e30f, 9999), false, true, 1, true, 34,
       "S" + std::string(46, '-')},
      {"started a million periods before the window", farLeft, false, true, 1, true, 34, std::string(47, '-')},
      {"float of thousands of periods", task(1, 1, 9000), false, true, 1, true, 34,
       "S-->" + std::string(43, '.')},
      {"half done of a thousand periods: all that shows is done", task(1, 1000, 9999, false, 50), false, true,
       1, true, 34, "S" + std::string(46, ':')},
      {"a tenth done of sixty periods", task(1, 60, 9999, false, 10), false, true, 1, true, 34,
       "S" + std::string(18, ':') + std::string(28, '-')},
  };
  const SymbolSet sym = defaults();
  for (const auto& c : cases) {
    // Declared outside the macro, which runs its statement in a block of its own; the checks below
    // still need the result.
    BarDrawing d;
    ASSERT_NO_THROW(d = buildBar(c.t, barExtent(c.t), c.critical, c.criticalPath, c.firstShown, sym)) << c.what;
    EXPECT_EQ(d.visible, c.visible) << c.what;
    if (!c.visible) continue;
    EXPECT_EQ(d.column, c.column) << c.what;
    EXPECT_EQ(d.text, c.text) << c.what;
  }
}

TEST(GraphBar, ConfiguredSymbolCodesAreUsed) {
  // Slot 0 is unused here as well, so chosen carries a leading 0 to line up code i with symbol i.
  std::array<int16_t, 10> codes{};
  const int16_t chosen[] = {0, 219, 196, 250, 177, 17, 16, 88, 83, 15};
  for (int i = 1; i <= 9; ++i) codes[i] = chosen[i];
  SymbolSet sym = symbolsFrom(codes);
  BarTask t = task(1, 1, 9997, true);
  BarDrawing d = buildBar(t, barExtent(t), true, true, 1, sym);
  ASSERT_EQ(d.text.size(), 4u);
  // Codes above 127 turn negative where char is signed, so the characters are compared as uint8_t.
  // The critical bar with a predecessor reads symbol 5, symbol 1 twice, then symbol 7: 17, 219,
  // 219, 88.
  EXPECT_EQ(static_cast<uint8_t>(d.text[0]), 17);
  EXPECT_EQ(static_cast<uint8_t>(d.text[1]), 219);
  EXPECT_EQ(static_cast<uint8_t>(d.text[3]), 88);
}

}  // namespace
}  // namespace kv6::sched

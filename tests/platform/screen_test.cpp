// The text screen in memory: teletype printing, scrolling, two pages, reading cells back.
#include "platform/screen.h"

#include <gtest/gtest.h>

namespace kv6 {
namespace {

// The first line end only moves the cursor from row 24 to 25; the other 24 scroll one line each,
// just enough to push row 24 off the top.
TEST(TextScreen, TwentyFiveEmptyLinesScrollTheScreenEmpty) {
  // The title screen uses rows 1-24; 25 line ends from row 24 scroll all of it away.
  TextScreen s;
  s.color(7, 0);
  for (int r = 1; r <= 24; ++r) s.writeAt(r, 1, "ROW " + std::to_string(r));
  // writeAt moves the cursor as well, so it has to be put back before the line ends are counted.
  s.locate(24, 1);
  for (int n = 0; n < 25; ++n) s.newline();
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(s.rowText(r), std::string(80, ' ')) << "row " << r;
  EXPECT_EQ(s.cursorRow(), 25);
  EXPECT_EQ(s.cursorCol(), 1);
}

TEST(TextScreen, LineEndOnTheLastRowScrollsOneLineInTheCurrentColours) {
  TextScreen s;
  s.writeAt(1, 1, "FIRST");
  s.writeAt(2, 1, "SECOND");
  s.color(14, 1);
  s.locate(25, 1);
  s.printLine("LAST");
  EXPECT_EQ(s.rowText(1).substr(0, 6), "SECOND");
  EXPECT_EQ(s.rowText(24).substr(0, 4), "LAST");
  // The row that scrolls in takes the colours set last, not those of the text that was there.
  EXPECT_EQ(s.attrAt(25, 1), makeAttr(14, 1));
}

TEST(TextScreen, PrintWrapsPastColumnEighty) {
  TextScreen s;
  s.writeAt(3, 78, "ABCDE");
  // Columns count from 1 but the string from 0, so 77 is column 78. A, B and C fill columns 78 to
  // 80.
  EXPECT_EQ(s.rowText(3).substr(77), "ABC");
  EXPECT_EQ(s.rowText(4).substr(0, 2), "DE");
  EXPECT_EQ(s.cursorRow(), 4);
  EXPECT_EQ(s.cursorCol(), 3);
}

// Scrolling as soon as column 80 of row 25 is filled would lose TOP from row 1.
TEST(TextScreen, WritingTheLastCellDoesNotScroll) {
  TextScreen s;
  s.writeAt(1, 1, "TOP");
  s.writeAt(25, 80, "X");
  EXPECT_EQ(s.rowText(1).substr(0, 3), "TOP");
  EXPECT_EQ(s.charAt(25, 80), 'X');
}

TEST(TextScreen, PagesAreDrawnAndReadSeparately) {
  TextScreen s;
  s.writeAt(1, 1, "PAGE0");
  s.setActivePage(1);
  s.color(0, 3);
  s.clear();
  s.writeAt(1, 1, "PAGE1");
  // charAt and attrAt read the active page, while visible gives the shown one, indexed from 0:
  // [0][4] is row 1, column 5.
  EXPECT_EQ(s.charAt(1, 5), '1');
  EXPECT_EQ(s.attrAt(10, 10), makeAttr(0, 3));
  EXPECT_EQ(s.visiblePage(), 0);
  EXPECT_EQ(s.visible()[0][4].ch, '0') << "the shown page is untouched";
  s.setActivePage(0);
  EXPECT_EQ(s.charAt(1, 5), '0');
  EXPECT_EQ(s.attrAt(10, 10), 0x07);
}

TEST(TextScreen, AttributesAndEveryCodeReadBack) {
  TextScreen s;
  for (int code = 0; code < 256; ++code)
    s.putCell(1 + code / 80, 1 + code % 80, static_cast<uint8_t>(code), makeAttr(12 + 16, 1));
  // Reading back starts only after all 256 writes, so a write that spilled into another cell would
  // show. Codes such as 10 and 13 must be stored as they are, not acted on.
  for (int code = 0; code < 256; ++code) {
    EXPECT_EQ(s.charAt(1 + code / 80, 1 + code % 80), code);
    EXPECT_EQ(s.attrAt(1 + code / 80, 1 + code % 80), 0x80 | 0x10 | 12);
  }
  EXPECT_EQ(s.charAt(0, 1), ' ') << "outside the screen reads as blank";
  EXPECT_EQ(s.charAt(26, 1), ' ');
}

}  // namespace
}  // namespace kv6

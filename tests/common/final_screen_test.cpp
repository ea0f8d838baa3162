// What stays in the terminal after the package ends: the visible page as text.
#include <gtest/gtest.h>

#include "package/programs.h"

namespace kv6 {
namespace {

TEST(FinalScreen, KeepsTheVisibleRowsUpToTheLastNonBlankOneAsUtf8) {
  TextScreen s;
  s.writeAt(2, 3, "NO SCRIPT");
  s.putCell(4, 1, 219, 0x07);  // a full block
  s.setActivePage(1);
  s.writeAt(10, 1, "HIDDEN PAGE");
  EXPECT_EQ(finalScreenText(s), "\n  NO SCRIPT\n\n\xE2\x96\x88\n");
}

TEST(FinalScreen, ABlankScreenLeavesNothing) {
  TextScreen s;
  s.clear();
  EXPECT_EQ(finalScreenText(s), "");
}

}  // namespace
}  // namespace kv6

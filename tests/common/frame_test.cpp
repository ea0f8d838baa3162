// The screen frame, page flipping and the reset on leaving.
#include <gtest/gtest.h>

#include "common/colours.h"
#include "common/frame.h"
#include "common/runtime.h"
#include "tests/support/harness.h"

namespace kv6 {
namespace {

constexpr std::string_view kCompany = "ACME CONSTRUCTION";

// A field at column n goes in at index n - 1: date at 2, company at 20, title at 55. Each replace
// swaps equal lengths, so the row stays 80 long. The date is fixed, so this suits only tests that
// leave the harness clock alone.
std::string expectedHeader(std::string_view company) {
  std::string row(80, ' ');
  row.replace(1, 10, "12-22-1986");
  row.replace(19, company.size(), company);
  row.replace(54, kProductTitle.size(), kProductTitle);
  return row;
}

// Colour and pages are separate expectations: N has pages without colour, D colour without pages.
struct KindCase {
  std::string_view mode;
  bool colour;
  bool pages;
};

void PrintTo(const KindCase& c, std::ostream* os) { *os << c.mode; }

class FrameTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(FrameTest, DrawsHeaderFooterAndColours) {
  const KindCase& c = GetParam();
  test::Harness h;
  h.session.displayMode = std::string(c.mode);
  h.session.companyName = std::string(kCompany);
  Runtime rt(h.ctx, ProgramId::KV6C);
  startProgram(rt);
  EXPECT_EQ(rt.useColour, c.colour);
  EXPECT_EQ(rt.usePages, c.pages);
  // Set beforehand, so that finding them all false afterwards proves drawFrame cleared them.
  rt.functionKeyFlags.fill(true);
  h.machine.screen.putCell(25, 80, '#', 0x4F);  // the last cell is never written

  drawFrame(rt);
  TextScreen& s = h.machine.screen;
  EXPECT_EQ(h.row(1), expectedHeader(kCompany));
  // The two labels and the 57 blanks must add up to exactly 79 columns; column 80 is checked
  // separately below.
  std::string footer = std::string(kFooterReturn) + std::string(57, ' ') +
                       std::string(kFooterQuit);
  EXPECT_EQ(h.row(25).substr(0, 79), footer);
  EXPECT_EQ(s.charAt(25, 2), 'E');
  for (bool f : rt.functionKeyFlags) EXPECT_FALSE(f);
  EXPECT_FALSE(s.cursorVisible());

  const uint8_t screenAttr = roleAttr(ColourRole::Screen, c.colour);
  const uint8_t titleAttr = roleAttr(ColourRole::Title, c.colour);
  const uint8_t accentAttr = roleAttr(ColourRole::Accent, c.colour);
  // Blank cells carry the title colours and text cells the accent: column 12 follows the date in
  // 2-11, and column 75 is the last of the 21 title characters starting at 55.
  EXPECT_EQ(s.attrAt(1, 1), titleAttr);
  EXPECT_EQ(s.attrAt(1, 12), titleAttr);
  EXPECT_EQ(s.attrAt(1, 80), titleAttr);
  EXPECT_EQ(s.attrAt(1, 2), accentAttr);
  EXPECT_EQ(s.attrAt(1, 20), accentAttr);
  EXPECT_EQ(s.attrAt(1, 75), accentAttr);
  EXPECT_EQ(s.attrAt(25, 1), accentAttr);
  EXPECT_EQ(s.attrAt(25, 40), titleAttr);
  EXPECT_EQ(s.attrAt(25, 79), accentAttr);
  for (int r = 2; r <= 24; ++r) {
    EXPECT_EQ(h.row(r), std::string(80, ' ')) << r;
    EXPECT_EQ(s.attrAt(r, 1), screenAttr) << r;
    EXPECT_EQ(s.attrAt(r, 80), screenAttr) << r;
  }
  EXPECT_EQ(s.border(), 0);
  // Row 25, column 80 keeps the cleared screen's cell: it is never written, so the screen
  // does not scroll.
  EXPECT_EQ(s.charAt(25, 80), ' ');
  EXPECT_EQ(s.attrAt(25, 80), screenAttr);
  EXPECT_EQ(s.cursorRow(), 25);
}

TEST_P(FrameTest, WithPagesTheNewScreenStaysUnseenUntilInputStarts) {
  const KindCase& c = GetParam();
  test::Harness h;
  h.session.displayMode = std::string(c.mode);
  TextScreen& s = h.machine.screen;
  s.writeAt(12, 30, "OLD SCREEN");  // what the previous program left in view
  Runtime rt(h.ctx, ProgramId::KV6R);
  startProgram(rt);

  drawFrame(rt);
  s.writeAt(5, 10, "HALF DRAWN");
  h.machine.pollKey();  // the display shows the visible page
  // With pages, drawFrame moves drawing to page 1 and leaves page 0 in view, so the text in row 5
  // is not shown yet.
  if (c.pages) {
    EXPECT_EQ(s.activePage(), 1);
    EXPECT_EQ(s.visiblePage(), 0);
    EXPECT_EQ(h.shownRow(12).substr(29, 10), "OLD SCREEN");
    EXPECT_NE(h.shownRow(1), expectedHeader(""));
  } else {
    EXPECT_EQ(s.activePage(), s.visiblePage());
    EXPECT_EQ(h.shownRow(5).substr(9, 10), "HALF DRAWN") << "drawn in place";
  }

  showActivePage(rt);
  h.machine.pollKey();
  EXPECT_EQ(h.shownRow(1), expectedHeader(""));
  EXPECT_EQ(h.shownRow(5).substr(9, 10), "HALF DRAWN");

  // The next frame goes to the other page while this one stays in view.
  drawFrame(rt);
  h.machine.pollKey();
  // The pages have swapped roles: page 0 is drawn while page 1 stays in view. Without pages the
  // clearing of row 5 is seen at once.
  if (c.pages) {
    EXPECT_EQ(s.activePage(), 0);
    EXPECT_EQ(s.visiblePage(), 1);
    EXPECT_EQ(h.shownRow(5).substr(9, 10), "HALF DRAWN");
  } else {
    EXPECT_EQ(h.shownRow(5), std::string(80, ' '));
  }
}

INSTANTIATE_TEST_SUITE_P(DisplayKinds, FrameTest,
                         ::testing::Values(KindCase{"M", false, false},
                                           KindCase{"N", false, true},
                                           KindCase{"C", true, true},
                                           KindCase{"D", true, false}),
                         [](const auto& info) { return std::string(info.param.mode); });

TEST(Frame, DateIsMonthDayFourDigitYear) {
  struct Case {
    DateTime date;
    std::string_view text;
  };
  for (const Case& c : {Case{{1986, 12, 25}, "12-25-1986"}, Case{{1980, 1, 2}, "01-02-1980"},
                        Case{{1989, 10, 31}, "10-31-1989"}}) {
    EXPECT_EQ(frameDate(c.date), c.text);
  }
  test::Harness h;
  // Set before drawFrame, so the header must follow the clock; month 3 and day 4 gain a leading
  // zero.
  h.clock.set(DateTime{1987, 3, 4, 9, 0, 0});
  Runtime rt(h.ctx, ProgramId::KV6C);
  startProgram(rt);
  drawFrame(rt);
  EXPECT_EQ(h.row(1).substr(1, 10), "03-04-1987");
}

TEST(Frame, ALongCompanyNameIsCoveredByTheTitle) {
  test::Harness h;
  // From column 20, 41 characters would reach column 60, so the title covers the last six.
  h.session.companyName = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789VWXYZ";  // 41 characters
  Runtime rt(h.ctx, ProgramId::KV6C);
  startProgram(rt);
  drawFrame(rt);
  // Characters 1-35 of the name at columns 20-54, then the title from column 55.
  EXPECT_EQ(h.row(1).substr(19, 35), "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345678");
  EXPECT_EQ(h.row(1).substr(54, kProductTitle.size()), kProductTitle);
  EXPECT_EQ(h.row(1).substr(54 + kProductTitle.size()), std::string(5, ' '));
}

TEST(Frame, ProgramStartTakesTheFlagsAfresh) {
  test::Harness h;
  h.session.displayMode = "C";
  // Page 1 is both active and visible here, so a return of drawing to page 0 can be told from a
  // change of view.
  h.machine.screen.setActivePage(1);
  h.machine.screen.setVisiblePage(1);
  Runtime rt(h.ctx, ProgramId::KV6S);
  rt.traceCount = 7;
  rt.failureFlag = true;
  rt.lineBuffer = "left over";
  startProgram(rt);
  EXPECT_EQ(rt.activePage, 0);
  EXPECT_EQ(rt.traceCount, 0);
  EXPECT_FALSE(rt.failureFlag);
  EXPECT_TRUE(rt.lineBuffer.empty());
  EXPECT_EQ(h.machine.screen.visiblePage(), 1) << "what the user sees is left alone";

  h.session.displayMode = "D";
  Runtime one(h.ctx, ProgramId::KV6R);
  startProgram(one);
  EXPECT_EQ(h.machine.screen.activePage(), h.machine.screen.visiblePage())
      << "without pages drawing goes to the page in view";
}

TEST(Frame, ResetAndQuitting) {
  test::Harness h;
  h.session.displayMode = "C";
  Runtime rt(h.ctx, ProgramId::KV6C);
  startProgram(rt);
  drawFrame(rt);
  // The frame was drawn on page 1, so both page numbers must come back to 0, and the reset must be
  // complete before the signal leaves the call.
  EXPECT_THROW(returnToSystem(rt), QuitSignal);
  TextScreen& s = h.machine.screen;
  EXPECT_EQ(s.activePage(), 0);
  EXPECT_EQ(s.visiblePage(), 0);
  EXPECT_EQ(s.currentAttr(), makeAttr(7, 0));
  EXPECT_EQ(s.border(), 0);
  for (int r = 1; r <= 25; ++r) {
    EXPECT_EQ(h.row(r), std::string(80, ' '));
    EXPECT_EQ(s.attrAt(r, 40), makeAttr(7, 0));
  }
}

TEST(Frame, F10InDemoModeRestartsTheDemo) {
  test::Harness h;
  h.session.demoScript = "SCRIPT1.FIL";
  h.session.demoColour = "Y";
  h.script.open = true;
  h.script.content = "ABC\r\n";
  Runtime rt(h.ctx, ProgramId::KV6R);
  startProgram(rt);
  rt.lineBuffer = "BC";
  // A try block instead of EXPECT_THROW, because the signal's target is checked too; an exception
  // of another type escapes and fails the test.
  try {
    quitPackage(rt);
    FAIL() << "quitPackage returned";
  } catch (const HandOverSignal& signal) {
    EXPECT_EQ(signal.target, "KV6D");
  }
  EXPECT_FALSE(h.script.open);
  EXPECT_TRUE(rt.lineBuffer.empty());

  // With no script name the same call ends the package instead of handing over.
  h.session.demoScript.clear();
  EXPECT_THROW(quitPackage(rt), QuitSignal);
}

}  // namespace
}  // namespace kv6

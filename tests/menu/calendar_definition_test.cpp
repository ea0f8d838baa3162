// The calendar definition screen: new and existing calendars, leaving with and without
// changes, and the sorted save.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/menu/menu_fixture.h"

namespace kv6 {
namespace {

using test::kEsc;
using test::kTab;
using test::linesOf;
using test::MenuHarness;

struct AtCalendars : MenuHarness {
  AtCalendars() {
    returnToMenu();
    keys.type("2\r");
  }
};

TEST(CalendarDefinition, NewCalendarShowsMondayToFridayAndNoHolidays) {
  AtCalendars h;
  h.keys.type("OFFICE\r");
  EXPECT_FALSE(h.run("KV6C"));
  EXPECT_EQ(h.row(2).substr(29, 21), " CALENDAR DEFINITION ");
  EXPECT_EQ(h.row(4).substr(2, 20), " File Name: B:OFFICE");
  const int cols[] = {7, 17, 27, 37, 47, 57, 67};
  const char* flags = "WWWWWNN";
  for (int d = 0; d < 7; ++d) EXPECT_EQ(h.row(10)[cols[d] - 1], flags[d]) << d;
  for (int r = 15; r <= 18; ++r)
    for (int c : {4, 14, 24, 34, 44, 54, 64}) EXPECT_EQ(h.row(r).substr(c - 1, 6), "      ");
}

TEST(CalendarDefinition, HolidaysEnteredOutOfOrderAreSavedSortedWithEmptiesLast) {
  AtCalendars h;
  h.keys.type("OFFICE\r");
  h.tabs(7);
  h.keys.type("122586");  // holiday 1; the full field moves on to holiday 2
  h.tabs(1);
  h.keys.type("010186");  // holiday 3
  h.tabs(2);
  h.keys.type("070486\r");  // holiday 6
  EXPECT_FALSE(h.run("KV6C"));
  EXPECT_TRUE(h.onMainMenu());
  EXPECT_EQ(h.session.calendarStale, 1);
  std::vector<std::string> lines = linesOf(h.readFile("B:OFFICE.KVC"));
  ASSERT_EQ(lines.size(), 31u);
  EXPECT_EQ(lines[0], "\"CALENDAR\"");
  EXPECT_EQ(lines[1], "\"2.0\",\"KV6 STANDARD INSTALLATION\"");
  EXPECT_EQ(lines[2], "\"W\",\"W\",\"W\",\"W\",\"W\",\"N\",\"N\"");
  EXPECT_EQ(lines[3], "\"010186\"");
  EXPECT_EQ(lines[4], "\"070486\"");
  EXPECT_EQ(lines[5], "\"122586\"");
  for (int k = 6; k < 31; ++k) EXPECT_EQ(lines[k], "\"\"") << k;
}

TEST(CalendarDefinition, DatesOutsideTheEightiesAreRefused) {
  struct Case {
    const char* typed;
    bool refused;
  };
  for (Case c : {Case{"123190", true}, Case{"133186", true}, Case{"023086", false},
                 Case{"010179", true}}) {
    AtCalendars h;
    h.keys.type("OFFICE\r");
    h.tabs(7);
    h.keys.type(c.typed);
    EXPECT_FALSE(h.run("KV6C"));
    EXPECT_EQ(h.row(24).find("ERROR-006") != std::string::npos, c.refused) << c.typed;
    EXPECT_EQ(h.machine.screen.cursorCol(), c.refused ? 4 : 14) << c.typed;
  }
}

TEST(CalendarDefinition, EscapeWithoutChangesLeavesAtOnce) {
  AtCalendars h;
  h.keys.type("OFFICE\r");
  h.keys.press(kEsc);
  EXPECT_FALSE(h.run("KV6C"));
  EXPECT_TRUE(h.onMainMenu());
  EXPECT_FALSE(h.hasFile("B:OFFICE.KVC"));
  EXPECT_EQ(h.session.calendarStale, 0);
}

// Each run starts the program afresh, so every case types its whole key sequence.
struct LeaveCase {
  const char* answers;  // keys typed at the question
  bool questionShown;   // message 16 still on row 24
  std::size_t bells;
};

TEST(CalendarDefinition, EscapeAfterChangesAsksAndNContinuesAtTheSameField) {
  for (LeaveCase c : {LeaveCase{"", true, 1}, LeaveCase{"x", true, 2}, LeaveCase{"x1n", false, 3}}) {
    AtCalendars h;
    h.keys.type("OFFICE\r");
    h.tabs(5);
    h.keys.type("W");  // Saturday a work day; on to Sunday
    h.keys.press(kEsc);
    h.keys.type(c.answers);
    EXPECT_FALSE(h.run("KV6C"));
    EXPECT_EQ(h.row(24).find("WARNING-016") != std::string::npos, c.questionShown) << c.answers;
    EXPECT_EQ(h.display.bells(), c.bells) << c.answers;  // the question, then each refused key
    EXPECT_EQ(h.row(2).substr(29, 21), " CALENDAR DEFINITION ") << c.answers;
    if (!c.questionShown) {
      EXPECT_EQ(h.machine.screen.cursorRow(), 10);
      EXPECT_EQ(h.machine.screen.cursorCol(), 67);  // Sunday, where the cursor was
    }
  }
}

TEST(CalendarDefinition, EditingGoesOnAfterNAndTheChangeIsSaved) {
  AtCalendars h;
  h.keys.type("OFFICE\r");
  h.tabs(5);
  h.keys.type("W");
  h.keys.press(kEsc);
  h.keys.type("nN\r");  // Sunday off again, then save
  EXPECT_FALSE(h.run("KV6C"));
  EXPECT_EQ(linesOf(h.readFile("B:OFFICE.KVC"))[2], "\"W\",\"W\",\"W\",\"W\",\"W\",\"W\",\"N\"");
}

TEST(CalendarDefinition, EscapeAnsweredYLeavesWithoutSaving) {
  AtCalendars h;
  h.keys.type("OFFICE\r");
  h.keys.type("N");
  h.keys.press(kEsc);
  h.keys.type("y");
  EXPECT_FALSE(h.run("KV6C"));
  EXPECT_TRUE(h.onMainMenu());
  EXPECT_FALSE(h.hasFile("B:OFFICE.KVC"));
}

TEST(CalendarDefinition, ExistingCalendarIsShownAndRewrittenSortedOnReturn) {
  AtCalendars h;
  std::string file = "\"CALENDAR\"\r\n\"1.0\",\"OLD\"\r\n\"W\",\"W\",\"W\",\"W\",\"N\",\"N\",\"N\"\r\n"
                     "\"070486\"\r\n\"\"\r\n\"010186\"\r\n";
  for (int k = 4; k <= 28; ++k) file += "\"\"\r\n";
  h.putFile("B:SHOP.KVC", file);
  h.keys.type("1\r");  // list number 1: the only calendar on B
  EXPECT_FALSE(h.run("KV6C"));
  EXPECT_EQ(h.row(10)[46], 'N');  // Friday, as stored
  EXPECT_EQ(h.row(15).substr(3, 6), "070486");
  EXPECT_EQ(h.row(15).substr(23, 6), "010186");

  // A second run starts the program over (a return: straight to the menu): option 2, list
  // number 1, then RETURN on the form without a change, which still saves, sorted.
  h.keys.type("2\r1\r\r");
  EXPECT_FALSE(h.run("KV6C"));
  std::vector<std::string> lines = linesOf(h.readFile("B:SHOP.KVC"));
  ASSERT_EQ(lines.size(), 31u);
  EXPECT_EQ(lines[1], "\"2.0\",\"KV6 STANDARD INSTALLATION\"");
  EXPECT_EQ(lines[3], "\"010186\"");
  EXPECT_EQ(lines[4], "\"070486\"");
  EXPECT_EQ(lines[5], "\"\"");
  EXPECT_EQ(h.session.calendarStale, 1);
}

// Typing over a holiday, ESC, "n" to go on editing, then leaving the field: the holiday the
// screen shows is the one saved.
TEST(CalendarDefinition, AfterEscapeAndGoingOnTheSavedHolidayIsTheOneShown) {
  struct Case {
    const char* how;
    std::vector<Key> leave;
  } cases[] = {
      {"TAB", {kTab}},
      {"Shift+Tab", {Key::ext(scan::ShiftTab)}},
      {"right arrow past the end", {Key::ext(scan::Right), Key::ext(scan::Right)}},
  };
  for (const Case& c : cases) {
    AtCalendars h;
    std::string file = "\"CALENDAR\"\r\n\"2.0\",\"OLD\"\r\n\"W\",\"W\",\"W\",\"W\",\"W\",\"N\",\"N\"\r\n"
                       "\"010186\"\r\n";
    for (int k = 2; k <= 28; ++k) file += "\"\"\r\n";
    h.putFile("B:SHOP.KVC", file);
    h.keys.type("1\r");
    h.tabs(7);               // holiday 1
    h.keys.type("0704");     // 010186 becomes 070486 on the screen
    h.keys.press(kEsc);
    h.keys.type("n");        // go on editing
    for (Key k : c.leave) h.keys.press(k);
    h.keys.type("\r");
    EXPECT_FALSE(h.run("KV6C")) << c.how;
    EXPECT_TRUE(h.onMainMenu()) << c.how;
    std::vector<std::string> lines = linesOf(h.readFile("B:SHOP.KVC"));
    ASSERT_EQ(lines.size(), 31u) << c.how;
    EXPECT_EQ(lines[3], "\"070486\"") << c.how;
    EXPECT_EQ(lines[4], "\"\"") << c.how;
  }
}

TEST(CalendarDefinition, ChooserReturnWithoutTypingGoesBackToTheMenu) {
  AtCalendars h;
  h.keys.type("\r");
  EXPECT_FALSE(h.run("KV6C"));
  EXPECT_TRUE(h.onMainMenu());
}

}  // namespace
}  // namespace kv6

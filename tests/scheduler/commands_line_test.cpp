// The command line: going to a task and a period, the command checks and their messages, the
// help panel, the navigation keys and Ctrl+Enter.
#include <gtest/gtest.h>

#include "platform/keys.h"
#include "tests/scheduler/scheduler_rig.h"

namespace kv6::test {
namespace {

// The calendar counts weekdays: 12/01/86 is period 1, Friday 12/05 is 5, Monday 12/08 is 6 and
// Wednesday 12/10 is 8. A typed task number puts that task on the first row even if fewer than a
// full page follow it, unlike paging with the function keys. A part left out of the command keeps
// its position.
TEST(CommandLine, GoesToTaskPeriodOrBoth) {
  struct Case {
    const char* initial;
    const char* keys;
    const char* screenWord;
    const char* firstRow;     // columns 2-4 of row 5
    const char* firstPeriod;  // columns 32-34 of row 4 on GRAPH, "" on TASKS
  } cases[] = {
      {"T", "12\r", " TASKS ", " 12", ""},
      {"G", ",30\r", " GRAPH ", "  1", " 30"},
      {"T", "G12,30\r", " GRAPH ", " 12", " 30"},
      {"G", ",0\r", " GRAPH ", "  1", "  1"},
      {"G", ",999\r", " GRAPH ", "  1", "385"},  // at most periodCount - 15
      {"G", ",12/10/86\r", " GRAPH ", "  1", "  8"},  // a date: Wednesday 12/10/86 is period 8
      {"G", ",12/10\r", " GRAPH ", "  1", "  8"},     // the year of today
      {"T", "0\r", " TASKS ", "  1", ""},             // task 0 means the first task
  };
  for (const auto& c : cases) {
    SchedulerRig rig;
    rig.h.session.initialScreen = c.initial;
    rig.useTasks(*SchedulerRig::independentTasks(20));
    EXPECT_EQ(rig.run(c.keys), "") << c.keys;
    EXPECT_EQ(rig.at(1, 10, 7), c.screenWord) << c.keys;
    EXPECT_EQ(rig.at(5, 2, 3), c.firstRow) << c.keys;
    std::string period = c.firstPeriod;
    if (!period.empty()) {
      EXPECT_EQ(rig.at(4, 32, 3), period) << c.keys;
    }
  }
}

// Errors 012 and 013 are a missing number and an unwanted one. 011 covers both a malformed number
// (C5X) and a task that does not exist (C99). X5 gives 010, so an unknown letter is reported
// before its number is considered.
TEST(CommandLine, RefusedCommandsShowTheirMessages) {
  struct Case {
    const char* keys;
    const char* message;
  } cases[] = {
      {"C\r", "ERROR-012"},  {"S5\r", "ERROR-013"}, {"X\r", "ERROR-010"}, {"C5X\r", "ERROR-011"},
      {"C99\r", "ERROR-011"}, {"D\r", "ERROR-012"}, {"O3\r", "ERROR-013"}, {"-\r", "ERROR-010"},
      {"X5\r", "ERROR-010"},
  };
  for (const auto& c : cases) {
    SchedulerRig rig;
    rig.useTasks(*SchedulerRig::independentTasks(5));
    rig.run(c.keys);
    EXPECT_EQ(rig.at(24, 2, 9), c.message) << c.keys;
    EXPECT_AT(rig, 1, 2, " MENU ") << "still on the command line after " << c.keys;
  }
}

// Capacity is worked out from free memory: 50 bytes for each task above a base of 2000, so 2150
// bytes hold 3 tasks. The table is already full, and A is refused before the form opens.
TEST(CommandLine, NoRoomForAnotherTaskRefusesAdd) {
  SchedulerRig rig;
  rig.h.machine.freeMemory = 2000 + 50L * 3;  // capacity 3
  rig.useTasks(*SchedulerRig::independentTasks(3));
  rig.run("A\r");
  EXPECT_AT(rig, 24, 2, "ERROR-033");
  EXPECT_AT(rig, 1, 2, " MENU ");
}

TEST(CommandLine, HelpPanelAndSymbolLegend) {
  SchedulerRig rig;
  rig.h.session.initialScreen = "G";
  rig.useTasks(*SchedulerRig::independentTasks(2));
  rig.run();
  // 201, 187, 200 and 188 are the double-line box corners of the PC character set: top left, top
  // right, bottom left and bottom right.
  EXPECT_EQ(rig.ch(18, 5), 201);
  EXPECT_EQ(rig.ch(18, 35), 187);
  EXPECT_EQ(rig.ch(23, 5), 200);
  EXPECT_AT(rig, 18, 11, " PRIMARY COMMANDS ");
  EXPECT_AT(rig, 18, 39, " DISPLAY COMMANDS ");
  EXPECT_AT(rig, 19, 6, "  A  ADD       M  MOVE     ");
  EXPECT_AT(rig, 22, 36, "   ,x  Go to Period x ");
  EXPECT_AT(rig, 18, 62, " SYMBOLS ");
  struct Legend {
    int row;
    const char* text;
    const char* symbols;
    uint8_t attr;
  } legend[] = {{19, "    Normal ", "---", makeAttr(10, 0)},
                {20, "  Critical ", "===", makeAttr(12, 0)},
                {21, "     Float ", "...", makeAttr(10, 0)},
                {22, "  Finished ", ":::", makeAttr(9, 0)}};
  for (const auto& l : legend) {
    EXPECT_EQ(rig.at(l.row, 60, 11), l.text);
    EXPECT_EQ(rig.at(l.row, 71, 3), l.symbols);
    EXPECT_EQ(rig.attr(l.row, 71), l.attr) << l.text;
  }
  EXPECT_EQ(rig.ch(23, 75), 188);
}

// The list starts at row 5. With the panel it ends at row 17, giving 13 rows; without it the list
// runs to row 23, giving 19. The second H must restore both the panel and the shorter list.
TEST(CommandLine, HelpCommandTogglesThePanel) {
  SchedulerRig rig;
  rig.useTasks(*SchedulerRig::independentTasks(20));
  rig.run("H\r");
  EXPECT_AT(rig, 1, 2, " FULL ");
  EXPECT_NE(rig.ch(18, 5), 201);
  EXPECT_AT(rig, 23, 2, " 19") << "19 list rows without the panel";

  SchedulerRig back;
  back.useTasks(*SchedulerRig::independentTasks(20));
  back.run("H\rH\r");
  EXPECT_AT(back, 1, 2, " MENU ");
  EXPECT_EQ(back.ch(18, 5), 201);
  EXPECT_AT(back, 17, 2, " 13");
}

// A page moves by 12 although 13 rows are visible, so one task stays in view. From 13 another page
// would reach 25, which is held at 20 - 12 = 8. On GRAPH, F4 moves both task and period to their
// limits and F2 takes both back to 1.
TEST(CommandLine, NavigationKeysAndTheirLimits) {
  struct Case {
    const char* initial;
    std::vector<uint8_t> keys;
    const char* firstRow;
    const char* firstPeriod;
  } cases[] = {
      {"T", {scan::F1}, " 13", ""},                      // one page of 12 on
      {"T", {scan::F1, scan::F1}, "  8", ""},            // past the end: taskCount - page
      {"T", {scan::PgDn}, " 13", ""},
      {"T", {scan::F1, scan::F3}, "  1", ""},
      {"T", {scan::F3}, "  1", ""},
      {"T", {scan::F4}, "  8", ""},
      {"G", {scan::F6}, "  1", "  6"},                   // end period 21: at most 21 - 15
      {"G", {scan::F6, scan::F5}, "  1", "  1"},
      {"G", {scan::F4, scan::F2}, "  1", "  1"},
      {"G", {scan::F4}, "  8", "  6"},
  };
  for (const auto& c : cases) {
    SchedulerRig rig;
    rig.h.session.initialScreen = c.initial;
    // 20 tasks, the last of which ends at period 21.
    auto table = SchedulerRig::independentTasks(20);
    // Duration 20 from period 1 gives an end period of 21, which sets the horizontal limit at 21 -
    // 15 = 6.
    table->task(20).duration = 20;
    rig.useTasks(*table);
    for (uint8_t k : c.keys) rig.press(k);
    rig.run();
    EXPECT_EQ(rig.at(5, 2, 3), c.firstRow) << c.initial << " keys " << c.keys.size();
    std::string period = c.firstPeriod;
    if (!period.empty()) {
      EXPECT_EQ(rig.at(4, 32, 3), period) << c.initial << " keys " << c.keys.size();
    }
  }
}

// The first session gives the bell count and screen to compare with, so beeps made by the start
// itself are not counted against the key.
TEST(CommandLine, DisabledFunctionKeyBeepsAndChangesNothing) {
  SchedulerRig rig;
  rig.useTasks(*SchedulerRig::independentTasks(20));
  rig.run();
  std::size_t before = rig.bells();
  std::string screen = rig.h.screenText();

  SchedulerRig again;
  again.useTasks(*SchedulerRig::independentTasks(20));
  again.press(scan::F5);  // LEFT is not enabled on TASKS
  again.run();
  EXPECT_EQ(again.bells(), before + 1);
  EXPECT_EQ(again.h.screenText(), screen);
}

// "\n" stands for Ctrl+Enter, "\r" for plain RETURN. Starts along the chain are 1, 3, 6, 7, 8 and,
// after the 30 periods of task 5, 8 + 30 = 38. The jump puts that start in the first column,
// beyond where the paging keys would stop.
TEST(CommandLine, CtrlEnterJumpsToTheTaskAndItsStart) {
  auto table = makeTable({{1, 2}, {2, 3, {1}}, {3, 1, {2}}, {4, 1, {3}}, {5, 30, {4}}, {6, 1, {5}}});
  SchedulerRig rig;
  rig.h.session.initialScreen = "G";
  rig.useTasks(*table);
  rig.run("6\n");
  EXPECT_AT(rig, 5, 2, "  6");
  EXPECT_AT(rig, 4, 32, " 38") << "task 6 starts at period 38";
}

}  // namespace
}  // namespace kv6::test

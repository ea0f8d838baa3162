// The scheduler's status frame and its TASKS, GRAPH and LEVEL screens, drawn by the real
// program on small fixture projects and read back from the screen.
#include <gtest/gtest.h>

#include <optional>

#include "platform/keys.h"
#include "tests/scheduler/scheduler_rig.h"

namespace kv6::test {
namespace {

uint8_t attr(int fg, int bg) { return makeAttr(fg, bg); }
// Added to the foreground before makeAttr, after the BASIC colour convention in which 16 to 31 are
// the blinking forms of 0 to 15.
constexpr int kBlink = 16;

// 1 -> 2 -> 3 with durations 2, 3, 1: early starts 1, 3, 6, end period 7.
std::unique_ptr<TaskTable> chain() { return makeTable({{1, 2}, {2, 3, {1}}, {3, 1, {2}}}); }

// The rig starts out as a new project, so without useTasks no task file is needed and the table
// stays empty. The empty string from run() means that the program is waiting for its first key.
// With no tasks, the completion line, headings and footer keys must all be absent.
TEST(StatusFrame, EmptyProjectShowsOnlyTheFrame) {
  SchedulerRig rig;
  EXPECT_EQ(rig.run(), "");
  EXPECT_AT(rig, 1, 2, " MENU ");
  EXPECT_AT(rig, 1, 10, " TASKS ");
  EXPECT_AT(rig, 1, 18, " Project: B:TEST  ");
  EXPECT_AT(rig, 1, 40, " Avail: 250  ");
  EXPECT_EQ(rig.at(1, 53, 28), std::string(28, ' ')) << "no completion line";
  EXPECT_EQ(rig.at(2, 30, 51), std::string(51, ' ')) << "no headings";
  EXPECT_EQ(rig.at(4, 1, 80), std::string(80, ' '));
  EXPECT_AT(rig, 25, 1, " ESC=RETURN ");
  EXPECT_AT(rig, 25, 70, " F10=QUIT ");
  EXPECT_EQ(rig.at(25, 13, 57), std::string(57, ' ')) << "no footer keys";
}

// Two independent settings choose the two words: helpMenu gives MENU or FULL at column 2, and
// initialScreen gives TASKS, GRAPH or LEVEL at column 10.
TEST(StatusFrame, ModeAndScreenWords) {
  struct Case {
    const char* helpMenu;
    const char* initialScreen;
    const char* mode;
    const char* screenWord;
  } cases[] = {
      {"Y", "T", " MENU ", " TASKS "},
      {"N", "T", " FULL ", " TASKS "},
      {"Y", "G", " MENU ", " GRAPH "},
      {"N", "L", " FULL ", " LEVEL "},
  };
  for (const auto& c : cases) {
    SchedulerRig rig;
    rig.h.session.helpMenu = c.helpMenu;
    rig.h.session.initialScreen = c.initialScreen;
    rig.run();
    EXPECT_EQ(rig.at(1, 2, 6), c.mode) << c.helpMenu << c.initialScreen;
    EXPECT_EQ(rig.at(1, 10, 7), c.screenWord) << c.helpMenu << c.initialScreen;
  }
}

// The number shown is the capacity less the three tasks loaded. Capacity 30 leaves 27 in the
// normal colour, 13 leaves 10 in the warning colour, and 8 leaves 5, which blinks. Capacity 2
// would give -1, but 0 is shown.
TEST(StatusFrame, AvailableTasksInTheirThreeColours) {
  struct Case {
    int capacity;
    const char* displayMode;
    const char* text;
    uint8_t expected;
  } cases[] = {
      {30, "C", " Avail: 27  ", attr(1, 7)},
      {13, "C", " Avail: 10  ", attr(14, 0)},
      {8, "C", " Avail: 5  ", attr(12 + kBlink, 0)},
      {2, "C", " Avail: 0  ", attr(12 + kBlink, 0)},
      {30, "M", " Avail: 27  ", attr(7, 0)},
      {13, "M", " Avail: 10  ", attr(15, 0)},
      {8, "M", " Avail: 5  ", attr(15 + kBlink, 0)},
  };
  for (const auto& c : cases) {
    SchedulerRig rig;
    rig.h.session.displayMode = c.displayMode;
    // This turns the capacity rule round: 2000 bytes are held back and each task takes 50, so 8
    // tasks need 2400 bytes.
    rig.h.machine.freeMemory = 2000 + 50L * c.capacity;
    rig.useTasks(*SchedulerRig::independentTasks(3));
    rig.run();
    std::string text = c.text;
    EXPECT_EQ(rig.at(1, 40, text.size()), text) << c.capacity << c.displayMode;
    // Column 42 lies inside the word "Avail", so the colour is read from the text and not from the
    // frame beside it.
    EXPECT_EQ(rig.attr(1, 42), c.expected) << c.capacity << c.displayMode;
  }
}

// The chain takes 2 + 3 + 1 periods from period 1, so its end period is 7. The day scale names the
// period before that, 6, as the last one worked, while the week scale names 7 itself.
TEST(CompletionLine, DayScaleShowsTheLastWorkingPeriodWeekScaleTheEnd) {
  struct Case {
    const char* scale;
    const char* text;
  } cases[] = {
      {"D", " Completion: 12/08/86 - 6 "},  // period 6 begins Monday 12/08/86
      {"W", " Completion: 01/12/87 - 7 "},  // week 7 begins 01/12/87
  };
  for (const auto& c : cases) {
    SchedulerRig rig(c.scale);
    rig.useTasks(*chain());
    rig.run();
    std::string text = c.text;
    EXPECT_EQ(rig.at(1, 53, text.size()), text) << c.scale;
    EXPECT_EQ(rig.attr(1, 54), attr(1, 7)) << c.scale;
  }
}

// One task of 500 periods from period 1 ends at 501, shown on the day scale as 500, which is past
// the 400 periods of the calendar. The project still opens; the number blinks, and row 24 carries
// the error.
TEST(CompletionLine, ProjectPastTheCalendarBlinksAndShowsError009) {
  SchedulerRig rig;
  rig.useTasks(*makeTable({{1, 500}}));
  rig.run();
  EXPECT_AT(rig, 1, 76, " 500 ");
  EXPECT_EQ(rig.attr(1, 77), attr(12 + kBlink, 0));
  EXPECT_AT(rig, 24, 1, " ERROR-009  PROJECT LENGTH IS NOW GREATER THAN 400 PERIODS-MAKE IT SHORTER!   ");
  // Only a lower bound is checked, so the test does not depend on how many times the error sounds
  // the bell.
  EXPECT_GE(rig.bells(), 1u);

  SchedulerRig shortOne;
  shortOne.useTasks(*makeTable({{1, 5}}));
  shortOne.run();
  EXPECT_EQ(shortOne.at(24, 1, 12), std::string(12, ' ')) << "no error for a project that fits";
  // This is the column of the first digit, as checked above for 500, so the two colours are
  // compared at the same place.
  EXPECT_EQ(shortOne.attr(1, 77), attr(1, 7));
}

// Task n of this table is drawn on row 4 + n, which puts task 3 on row 7. Its start value of 6
// appears as a date: period 6 is Monday 12/08/86, because the weekend after 12/05/86 is not
// counted.
TEST(TasksScreen, ColumnsOfATaskRow) {
  auto table = makeTable({{1, 1}, {2, 1}, {3, 2.5f, {1, 2}, 6, 2}});
  Task& t = table->task(3);
  t.reference = "R1";
  // The description is longer than its column: 13 characters are kept, giving "Foundation wo", and
  // a blank follows before the duration.
  t.description = "Foundation work and more";
  t.cost = 1500;
  t.resourceCodes[1] = "WELD";
  t.resourceQuantities[1] = 1.5f;
  SchedulerRig rig;
  rig.useTasks(*table);
  rig.run();
  EXPECT_AT(rig, 2, 30, "                    Start   Off-   Dir   Resource");
  EXPECT_AT(rig, 3, 30, "Dur Dependencies     Date   Set    Cost Type / Qty");
  EXPECT_AT(rig, 4, 2, "Tsk Ref#   Description");
  struct Column {
    int col;
    const char* text;
  } columns[] = {{2, "  3 "},      {6, "R1"},       {13, "Foundation wo "}, {27, "  2.50"}, {33, " 1 2 "},
                 {49, "12/08/86"}, {58, "  2"},     {62, "   1500"},        {70, "WELD"},   {74, "  1.50"}};
  for (const auto& c : columns) {
    std::string text = c.text;
    EXPECT_EQ(rig.at(7, c.col, text.size()), text) << "column " << c.col;
  }
  EXPECT_AT(rig, 5, 2, "  1");
  EXPECT_EQ(rig.at(5, 33, 16), std::string(16, ' ')) << "a task without dependencies leaves the column empty";
}

// The list is 21 characters long and runs into the date column, which begins at 49. Task 11 has no
// start value (0), so no date is written over the last two numbers.
TEST(TasksScreen, TenDependenciesArePartlyCoveredByTheLaterColumns) {
  std::vector<int> deps{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  auto table = makeTable({{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}, {10, 1},
                          {11, 1, deps, 0, 3}});
  SchedulerRig rig;
  rig.useTasks(*table);
  rig.run();
  // " 1 2 3 4 5 6 7 8 9 10" runs from column 33 to 53; the offset at 58 does not reach it.
  EXPECT_AT(rig, 15, 33, " 1 2 3 4 5 6 7 8 9 10");
  EXPECT_AT(rig, 15, 58, "  3");
}

// Task 1 is both critical and finished, and the finished colour has to win. Task 2 is critical but
// unfinished, so it shows the other colour on the next row.
TEST(TasksScreen, CriticalAndFinishedLineColours) {
  auto table = chain();
  // Period 3 is where task 1 would end anyway (1 + 2), so finishing it does not move the rest of
  // the chain.
  table->task(1).finishPeriod = 3;
  table->task(1).percentDone = 100;
  struct Case {
    const char* displayMode;
    uint8_t finished, critical;
  } cases[] = {{"C", attr(1, 3), attr(4, 3)}, {"M", attr(1, 0), attr(15, 0)}};
  for (const auto& c : cases) {
    SchedulerRig rig;
    rig.h.session.displayMode = c.displayMode;
    rig.useTasks(*table);
    rig.run();
    EXPECT_EQ(rig.attr(5, 3), c.finished) << "finished critical task: " << c.displayMode;
    EXPECT_EQ(rig.attr(6, 3), c.critical) << "critical task: " << c.displayMode;
  }
}

// With the window at period 1, the boundary where period p begins is column 31 + 3p. Period 1 is
// at 34, 3 at 40, 6 at 49 and 7 at 52. The bars below are checked against these columns.
TEST(GraphScreen, BarsOfAChain) {
  SchedulerRig rig;
  rig.h.session.initialScreen = "G";
  rig.useTasks(*chain());
  rig.run();
  EXPECT_AT(rig, 4, 2, "Tsk Ref#   Description");
  EXPECT_AT(rig, 4, 25, "Period-");
  EXPECT_AT(rig, 3, 27, "1986-");
  EXPECT_AT(rig, 2, 32, " DEC");
  EXPECT_AT(rig, 3, 32, " 01 02 03");
  EXPECT_AT(rig, 4, 32, "  1  2  3");
  // A duration-2 bar at the window start: start mark at 34, bar to 39, end mark at 40.
  EXPECT_AT(rig, 5, 33, " S=====> ");
  EXPECT_EQ(rig.attr(5, 35), attr(12, 0));
  // Task 2 runs from period 3 to 6, so its marks stand at 40 and 49. Task 3 begins in that same
  // column 49 on the next row, and its end at period 7, the end of the project, is marked X
  // instead of >.
  EXPECT_AT(rig, 6, 40, "<========>");
  EXPECT_AT(rig, 7, 49, "<==X");
  EXPECT_EQ(rig.attr(5, 2), attr(4, 3)) << "critical line colour";
}

// Task 1 spans six columns from 34 to 40, and 50 percent of six is three, hence three colons
// before the remaining two equals signs. A finished bar has colons throughout.
TEST(GraphScreen, HalfDoneBarAndFinishedBar) {
  auto table = chain();
  table->task(1).percentDone = 50;
  table->task(3).finishPeriod = 7;
  table->task(3).percentDone = 100;
  SchedulerRig rig;
  rig.h.session.initialScreen = "G";
  rig.useTasks(*table);
  rig.run();
  EXPECT_AT(rig, 5, 34, "S:::==>");
  EXPECT_AT(rig, 7, 49, "<::X");
  EXPECT_EQ(rig.attr(7, 50), attr(9, 0)) << "finished bar colour";
  EXPECT_EQ(rig.attr(7, 2), attr(1, 3)) << "finished line colour";
}

TEST(GraphScreen, FloatSymbolsOnlyWithTheCriticalPath) {
  // Task 4 (one period from 1) feeds task 3, which starts at 6: four periods of float.
  auto table = makeTable({{1, 2}, {2, 3, {1}}, {4, 1}, {3, 1, {2, 4}}});
  struct Case {
    const char* criticalPath;
    const char* task4;
    const char* task1;
  } cases[] = {{"Y", "S-->...........> ", "S=====>"}, {"N", "S-->             ", "S----->"}};
  // Rows follow the order of the table and not the task numbers: task 4 is listed third and so is
  // on row 7. It ends at period 2 (column 37), and its float reaches period 6 (column 49). Without
  // the critical path the float goes, and task 1 changes from equals signs to dashes.
  for (const auto& c : cases) {
    SchedulerRig rig;
    rig.h.session.initialScreen = "G";
    rig.h.session.criticalPath = c.criticalPath;
    rig.useTasks(*table);
    rig.run();
    EXPECT_EQ(rig.at(7, 34, 17), c.task4) << c.criticalPath;
    EXPECT_EQ(rig.at(5, 34, 7), c.task1) << c.criticalPath;
  }
}

// A task file from elsewhere may hold durations the task form never accepts; the GRAPH screen
// still opens, pages to the end and back, and every bar stays on its line.
TEST(GraphScreen, DurationsNoFormAcceptsStillDrawWithinTheLine) {
  struct Case {
    const char* what;
    float duration;
    float finishPeriod;
  } cases[] = {
      {"negative duration", -3, 0},
      {"negative duration, finished", -3, 5},
      {"a hundred million periods", 1e8f, 0},
      {"beyond any whole number", 3e30f, 0},
      {"beyond any whole number, finished", 3e30f, 2},
  };
  // Each odd duration sits between two ordinary tasks, so the tasks that depend on it are
  // scheduled from it too. A value such as 3e30 does not fit an int, and C++ leaves that
  // conversion undefined, so a column cannot be had by a plain cast.
  for (const auto& c : cases) {
    auto table = makeTable({{1, 2}, {2, c.duration, {1}, 0, 0, c.finishPeriod}, {3, 1, {2}}});
    SchedulerRig rig;
    rig.h.session.initialScreen = "G";
    rig.useTasks(*table);
    // The keys are queued before run(), which then works through all three page moves and stops
    // for want of a key. Anything but an empty result would mean that the program had left the
    // screen.
    rig.press(scan::F4);
    rig.press(scan::F6);
    rig.press(scan::F2);
    EXPECT_EQ(rig.run(), "") << c.what;
    EXPECT_AT(rig, 1, 10, " GRAPH ") << c.what;
    EXPECT_AT(rig, 5, 33, " S") << c.what;  // task 1 back at period 1 after F2
    EXPECT_EQ(rig.row(6).size(), 80u) << c.what;
  }
}

// The milestone has no duration and follows task 3, so it falls at period 7, column 52. Matching
// from column 51 also checks the blank on each side. It is task 5 but fourth in the table, hence
// row 8.
TEST(GraphScreen, MilestoneOnItsBoundaryColumn) {
  auto table = makeTable({{1, 2}, {2, 3, {1}}, {3, 1, {2}}, {5, 0, {3}}});
  SchedulerRig rig;
  rig.h.session.initialScreen = "G";
  rig.useTasks(*table);
  rig.run();
  EXPECT_AT(rig, 8, 51, " * ");
}

// The window shows 16 periods, from column 34 to 79. Today, period 16, is at 31 + 3 * 16 = 79 when
// the window starts at 1, and at 31 + 3 * 12 = 67 when it starts at 5.
TEST(GraphScreen, TodayArrowOnlyInsideTheWindowAndNotBeforeTheStart) {
  struct Case {
    const char* startDate;
    const char* keys;
    int column;  // 0 = no arrow
  } cases[] = {
      {"120186", "", 79},     // today 12/22/86 is period 16
      {"120186", ",5\r", 67}, // window from period 5
      {"120186", ",20\r", 0}, // window from period 20
      {"010287", "", 0},      // the project starts after today
  };
  for (const auto& c : cases) {
    SchedulerRig rig("D", c.startDate);
    rig.h.session.initialScreen = "G";
    rig.useTasks(*chain());
    rig.run(c.keys);
    std::string row2 = rig.row(2);
    // Character 25 is the down arrow of the PC character set. find() counts from 0 and screen
    // columns from 1, hence column - 1 below.
    std::size_t arrow = row2.find(static_cast<char>(25));
    if (c.column == 0) {
      EXPECT_EQ(arrow, std::string::npos) << c.startDate << " " << c.keys;
    } else {
      EXPECT_EQ(arrow, static_cast<std::size_t>(c.column - 1)) << c.startDate << " " << c.keys;
      EXPECT_EQ(rig.attr(2, c.column), attr(14, 0));
    }
  }
}

// Today comes from the status date, folded into the 1980s: a 29 February, the last day of a
// year ending in 0 and a day of a year ending in 9, each period 16 of a project that started
// fifteen work days before it, marked at the window's last column.
TEST(GraphScreen, TodayArrowForStatusDatesAtTheEdges) {
  // In the first case 2028 becomes 1988: from Monday 02/08/88, fifteen work days lead to Monday
  // 02/29/88. Each start lies exactly three weeks before its folded date, so the weekday is the
  // same and no holiday table is involved.
  struct Case {
    const char* statusDate;
    const char* startDate;
  } cases[] = {
      {"2028-02-29", "020888"},
      {"2030-12-31T23:30", "121080"},
      {"2029-06-15", "052589"},
  };
  for (const auto& c : cases) {
    bool timeGiven = false;
    std::optional<DateTime> status = parseStatusDate(c.statusDate, &timeGiven);
    ASSERT_TRUE(status) << c.statusDate;
    SchedulerRig rig("D", c.startDate);
    // The parsed date passes through the same clock class that serves a status date, with a time
    // function fixed at 0, so the result does not depend on when the test is run.
    rig.h.clock.set(StatusDateClock(*status, timeGiven, [] { return 0LL; }).now());
    rig.h.session.initialScreen = "G";
    rig.useTasks(*chain());
    rig.run();
    std::size_t arrow = rig.row(2).find(static_cast<char>(25));
    EXPECT_EQ(arrow, 78u) << c.statusDate << "\n" << rig.h.screenText();
  }
}

// Task 1 uses 2 welders from period 3. The scale of 5.00 is spread over ten rows, 5 to 14, so a
// row stands for 0.5 and a usage of 2 fills the lowest four.
TEST(LevelScreen, CodesDescriptionScaleAndUsage) {
  auto table = makeTable({{1, 4, {}, 3}});
  table->task(1).resourceCodes[1] = "WELD";
  table->task(1).resourceQuantities[1] = 2;
  SchedulerRig rig;
  rig.h.session.initialScreen = "L";
  rig.useTasks(*table);
  rig.run();
  EXPECT_AT(rig, 8, 2, "   RESOURCE  CODES   ");
  EXPECT_AT(rig, 6, 2, " Welder ");
  EXPECT_AT(rig, 9, 2, " WELD ");
  EXPECT_AT(rig, 10, 2, " PNT  ") << "codes run down the first column";
  EXPECT_AT(rig, 5, 25, "  5.00");
  EXPECT_EQ(rig.ch(5, 31), 179);
  EXPECT_AT(rig, 14, 25, "  0.50");
  EXPECT_AT(rig, 15, 24, " TOTAL ");
  EXPECT_AT(rig, 16, 24, " USAGE ");
  // Period 3 (column 40) and period 4 (column 43) use 2: four blocks of the 0.5 steps.
  EXPECT_AT(rig, 15, 36, "   2.0");
  EXPECT_AT(rig, 16, 39, "   2.0");
  // The totals are six characters wide but periods are three columns apart, so odd periods are
  // written on row 15 and even ones on row 16 to keep them from overlapping.
  EXPECT_AT(rig, 16, 33, "   0.0");
  for (int r = 11; r <= 14; ++r) EXPECT_EQ(rig.ch(r, 40), 219) << "row " << r;
  EXPECT_NE(rig.ch(10, 40), 219);
  EXPECT_NE(rig.ch(14, 37), 219) << "period 2 is not used";
  EXPECT_EQ(rig.attr(14, 40), attr(12, 0));
}

// At scale 10 a row stands for 1.0. Usage 6 fills rows 9 to 14, while 5.9 fills only five rows: a
// step that is not fully reached gets no block.
TEST(LevelScreen, ScaleTenUsageSixFillsSixRowsUsageFivePointNineFive) {
  auto table = makeTable({{1, 1}, {2, 1, {}, 2}});
  table->task(1).resourceCodes[1] = "WELD";
  table->task(1).resourceQuantities[1] = 6;
  // The code is put in the second resource slot here, so usage has to be collected from more than
  // the first slot of a task.
  table->task(2).resourceCodes[2] = "WELD";
  table->task(2).resourceQuantities[2] = 5.9f;
  SchedulerRig rig;
  rig.h.session.initialScreen = "L";
  rig.useTasks(*table);
  // Two tabs lead from the Command field past Resource to the scale field, where 10 replaces the
  // scale.
  rig.run("\t\t10\r");
  EXPECT_AT(rig, 5, 25, " 10.00");
  for (int r = 9; r <= 14; ++r) EXPECT_EQ(rig.ch(r, 34), 219) << "period 1 row " << r;
  EXPECT_NE(rig.ch(8, 34), 219);
  for (int r = 10; r <= 14; ++r) EXPECT_EQ(rig.ch(r, 37), 219) << "period 2 row " << r;
  EXPECT_NE(rig.ch(9, 37), 219);
  EXPECT_AT(rig, 16, 33, "   5.9");
}

TEST(LevelScreen, BlankResourceDrawsNoChartAndF1ShowsTheSecondPageOfCodes) {
  SchedulerRig rig;
  rig.h.session.initialScreen = "L";
  // Thirty-five codes are more than the 30 that one page holds, so F1 has to bring up R31 at the
  // top row of the list.
  for (int i = 1; i <= 35; ++i) rig.h.session.resourceCodes[i] = "R" + std::to_string(i);
  rig.useTasks(*SchedulerRig::independentTasks(2));
  rig.type("\t    \r");  // Resource field erased
  rig.press(scan::F1);
  rig.run();
  EXPECT_AT(rig, 9, 3, "R31  ");
  EXPECT_AT(rig, 10, 3, "R32  ");
  EXPECT_AT(rig, 11, 3, "R33  ");
  EXPECT_EQ(rig.at(5, 25, 6), std::string(6, ' ')) << "no scale without a resource";
  EXPECT_AT(rig, 2, 32, " DEC") << "headings are still drawn";
}

}  // namespace
}  // namespace kv6::test

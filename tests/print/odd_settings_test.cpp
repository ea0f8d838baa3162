// Report definitions and output profiles holding odd values, as a user or an old file may leave
// them: the run never crashes or hangs, and what can be printed is printed.
#include <gtest/gtest.h>

#include <functional>

#include "tests/print/print_rig.h"

namespace kv6::test {
namespace {

// A small plan with varied tasks: a chain from 1 to 2 to 3, a milestone without duration, and a
// task with a fractional duration, some float and a resource. Odd settings thus meet more than one
// kind of line.
FixtureProject fourTasks() {
  FixtureProject p;
  p.tasks = {fixtureTask(1, "Survey", 2, 1, 0), fixtureTask(2, "Dig", 3, 3, 0),
             fixtureTask(3, "Pour", 0, 6, 0), fixtureTask(4, "Paint", 1.5f, 3, 2)};
  p.tasks[1].dependencies[1] = 1;
  p.tasks[2].dependencies[1] = 2;
  p.tasks[3].resourceCodes[1] = "WELD";
  p.tasks[3].resourceQuantities[1] = 2;
  return p;
}

struct OddCase {
  const char* name;
  // Changes a definition and a profile that are otherwise valid, so a failure points to the values
  // named in the row.
  std::function<void(ReportDefinition&, OutputProfile&)> change;
  bool tasksPrinted;  // the task descriptions appear in the output
};

// A row passes when the run returns as usual and task 1 is printed or missing as the row says. The
// rows that expect nothing are those whose width or left margin leaves no room for the columns.
TEST(OddSettings, EveryOddValueEndsTheRunBackAtTheReportMenu) {
  const std::vector<OddCase> cases{
      {"empty width", [](auto&, auto& p) { p.widthInColumns = ""; }, false},
      {"width 5", [](auto&, auto& p) { p.widthInColumns = "5"; }, false},
      {"negative width", [](auto&, auto& p) { p.widthInColumns = "-40"; }, false},
      {"huge width", [](auto&, auto& p) { p.widthInColumns = "99999"; }, true},
      {"empty lines per page", [](auto&, auto& p) { p.linesPerPage = ""; }, true},
      {"one line per page", [](auto&, auto& p) { p.linesPerPage = "1"; }, true},
      {"margins above the page", [](auto&, auto& p) { p.topMargin = "90"; }, true},
      {"negative margins", [](auto&, auto& p) { p.topMargin = "-5"; p.bottomMargin = "-5"; },
       true},
      {"left margin past the width", [](auto&, auto& p) { p.leftMargin = "200"; }, false},
      {"letters in numbers",
       [](auto& d, auto& p) {
         // No field here is a clean number, yet task 1 must still fall inside the range of tasks
         // they give.
         p.linesPerPage = "AB";
         d.fromTaskNumber = "X";
         d.toTaskNumber = "9Z9";
       },
       true},
      {"sort items out of range",
       [](auto& d, auto&) {
         // Columns are numbered 1 to 19, so -3, 99 and 77 name none. 19 does exist: it is the
         // graph, used here as a sort item.
         d.firstSortItem = "-3";
         d.secondSortItem = "99";
         d.thirdSortItem = "19";
         d.newPageItem = "77";
       },
       true},
      {"every column",
       [](auto& d, auto&) {
         // Slots count from 1. With both summaries as well, one job has to spread all the columns
         // over several frames.
         for (int c = 1; c <= 19; ++c) d.columnItems[c] = "X";
         d.printCostSummary = "Y";
         d.printResourceSummary = "Y";
       },
       true},
      {"line spacing beyond 3", [](auto& d, auto&) { d.lineSpacingCode = "9"; }, true},
      {"long title",
       [](auto& d, auto&) { d.title = std::string(200, 'T'); }, true},
  };
  for (const OddCase& c : cases) {
    // A new rig gives each case its own disk, so output left by an earlier case cannot satisfy the
    // search for "Survey".
    PrintRig rig;
    ReportDefinition d = reportWith({1, 3, 19});
    OutputProfile p = fileProfile();
    // The change must come after the defaults are set and before singleJob receives them.
    c.change(d, p);
    rig.singleJob(fourTasks(), d, p);
    EXPECT_EQ(rig.run(), "KV6R") << c.name;
    const std::string text = rig.readFile("B:OUT.TXT");
    EXPECT_EQ(text.find("Survey") != std::string::npos, c.tasksPrinted) << c.name;
  }
}

// A float such as 1e30 fits no integer type, and converting it unchecked is undefined behaviour in
// C++. These rows send such values through dates, graph, sorting and summaries, where periods are
// whole numbers.
TEST(OddSettings, TaskValuesNoScheduleGivesPrintWithoutCrashing) {
  struct Case {
    const char* name;
    float duration, earlyStart, completion;
    int16_t floatCode;
  };
  const std::vector<Case> cases{
      {"huge duration", 1e30f, 1, 0, 0},
      {"negative duration", -50, 3, 0, 0},
      {"huge early start", 2, 1e30f, 0, 0},
      {"negative early start", 2, -1e30f, 0, 0},
      {"huge completion", 2, 1, 3e38f, 0},
      {"negative completion", 2, 1, -1e30f, 0},
      {"negative float", 2, 1, 0, -300},
  };
  for (const Case& c : cases) {
    PrintRig rig;
    FixtureProject p;
    TaskRecord odd = fixtureTask(1, "Odd task", c.duration, c.earlyStart, c.floatCode);
    odd.finishPeriod = c.completion;
    // The resource and the cost make the odd task count in both summaries, not just in its own
    // line.
    odd.resourceCodes[1] = "WELD";
    odd.resourceQuantities[1] = 1;
    odd.cost = 5;
    // The ordinary task shows that the run got past the odd one, wherever sorting puts it.
    p.tasks = {odd, fixtureTask(2, "Plain task", 2, 1, 0)};
    ReportDefinition d = reportWith({1, 3, 5, 6, 7, 8, 9, 10, 14, 15, 17, 18, 19});
    d.printCostSummary = "Y";
    d.printResourceSummary = "Y";
    // Sorting by the graph and the late finish, and starting pages by column 14, makes the order
    // and the page breaks depend on the odd values too.
    d.firstSortItem = "19";
    d.secondSortItem = "9";
    d.newPageItem = "14";
    OutputProfile wide = fileProfile();
    wide.widthInColumns = "132";
    rig.singleJob(p, d, wide);
    EXPECT_EQ(rig.run(), "KV6R") << c.name;
    EXPECT_NE(rig.readFile("B:OUT.TXT").find("Plain task"), std::string::npos) << c.name;
  }
}

TEST(OddSettings, AProjectLengthPastTheCalendarShowsItsFourHundredPeriods) {
  struct Case {
    const char* name;
    std::string format, width;
  };
  for (const Case& c : std::vector<Case>{{"TXT export", "T", "80"},
                                         {"PRN export", "L", "80"},
                                         {"no width limit", "", "999"}}) {
    PrintRig rig;
    FixtureProject p = fourTasks();
    // Reads as a number far beyond the calendar, so the count of periods has to be held to 400
    // before anything loops over it.
    p.projectLength = "1E30";
    ReportDefinition d = reportWith({1, 19});
    // The resource summary stays off, because its lists would add commas to the ones counted
    // below.
    d.printCostSummary = "Y";
    OutputProfile prof = fileProfile();
    prof.formatCode = c.format;
    prof.widthInColumns = c.width;
    rig.singleJob(p, d, prof);
    EXPECT_EQ(rig.run(), "KV6R") << c.name;
    const std::string text = rig.readFile("B:OUT.TXT");
    if (c.width == "999") {
      // The graph of 400 periods: 3 x 400 + 25 characters, its ruler ending at period 400.
      EXPECT_NE(text.find("398399400"), std::string::npos) << c.name;
    } else {
      // After the four task lines, one cost item (each followed by its comma) per period.
      std::size_t at = 0;
      // Steps over one line end per task, so the commas in the task lines are not counted. The
      // cost list may wrap freely, since commas and not lines are counted after this point.
      for (int line = 0; line < 4; ++line) at = text.find("\r\n", at) + 2;
      EXPECT_EQ(countOf(text.substr(at), ","), 400) << c.name;
    }
  }
}

}  // namespace
}  // namespace kv6::test

// Report definitions and output profiles holding odd values, as a user or an old file may leave
// them: the run never crashes or hangs, and what can be printed is printed.
#include <gtest/gtest.h>

#include <functional>

#include "tests/print/print_rig.h"

namespace kv6::test {
namespace {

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
  std::function<void(ReportDefinition&, OutputProfile&)> change;
  bool tasksPrinted;  // the task descriptions appear in the output
};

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
         p.linesPerPage = "AB";
         d.fromTaskNumber = "X";
         d.toTaskNumber = "9Z9";
       },
       true},
      {"sort items out of range",
       [](auto& d, auto&) {
         d.firstSortItem = "-3";
         d.secondSortItem = "99";
         d.thirdSortItem = "19";
         d.newPageItem = "77";
       },
       true},
      {"every column",
       [](auto& d, auto&) {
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
    PrintRig rig;
    ReportDefinition d = reportWith({1, 3, 19});
    OutputProfile p = fileProfile();
    c.change(d, p);
    rig.singleJob(fourTasks(), d, p);
    EXPECT_EQ(rig.run(), "KV6R") << c.name;
    const std::string text = rig.readFile("B:OUT.TXT");
    EXPECT_EQ(text.find("Survey") != std::string::npos, c.tasksPrinted) << c.name;
  }
}

}  // namespace
}  // namespace kv6::test

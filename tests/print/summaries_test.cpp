// Costs over the periods, the cost and resource summaries, the legend and the text file.
#include <gtest/gtest.h>

#include "print/summaries.h"
#include "tests/print/print_rig.h"

namespace kv6::test {
namespace {

using print::PeriodLoads;
using print::PrintTask;

PrintTask spreadTask(float duration, float earlyStart) { return heldTask(duration, earlyStart); }

TEST(CostSpreading, RatesOverFullAndPartialPeriods) {
  struct Case {
    std::string what;
    PrintTask task;
    std::vector<std::pair<int, float>> expected;  // periods with an amount; all others 0
  };
  // Completion is the point where the work ended: 6 less the duration of 2 gives 4.0 to 6.0, and
  // the early start of 1 plays no part.
  PrintTask done = spreadTask(2, 1);
  done.completion = 6;  // worked in periods 4 and 5
  // At a rate of 20, a task from 3.5 to 5.5 covers half of period 3, all of 4 and half of 5: 10,
  // 20, 10. One from 3.2 to 3.7 stays inside period 3 and costs half the rate. The last case would
  // run to 403, but nothing is kept past period 400.
  const std::vector<Case> cases{
      {"start 3.0, duration 2", spreadTask(2, 3.0f), {{3, 20}, {4, 20}}},
      {"start 3.5, duration 2", spreadTask(2, 3.5f), {{3, 10}, {4, 20}, {5, 10}}},
      {"start 3.2, duration 0.5", spreadTask(0.5f, 3.2f), {{3, 10}}},
      {"finished: by its completion", done, {{4, 20}, {5, 20}}},
      {"beyond the calendar end", spreadTask(5, 398), {{398, 20}, {399, 20}, {400, 20}}},
  };
  for (const Case& c : cases) {
    PeriodLoads loads{};
    print::spreadOverPeriods(c.task, 20, 400, loads);
    PeriodLoads expected{};
    for (const auto& [p, v] : c.expected) expected[static_cast<std::size_t>(p)] = v;
    // Comparing all 400 periods also catches an amount put into a period that should have stayed
    // at 0.
    for (int p = 1; p <= 400; ++p)
      EXPECT_FLOAT_EQ(loads[static_cast<std::size_t>(p)], expected[static_cast<std::size_t>(p)])
          << c.what << " period " << p;
  }
}

TEST(CostSpreading, ResourceAndDirectCostsWhileLoading) {
  PrintRig rig;
  FixtureProject p;
  // Fills the session's resource table, from which the WELD rate is taken.
  rig.openProject(p);
  print::PrintRun run(rig.ctx);
  PrintTask t = spreadTask(2, 3.5f);
  // heldTask does not set the resource codes, as fixtureTask does for task records, so they are
  // blanked here.
  for (int k = 1; k <= kResourceSlots; ++k) t.resourceCodes[k] = "    ";
  t.resourceCodes[1] = "WELD";  // cost 10 a period
  t.resourceQuantities[1] = 2;
  t.resourceCodes[2] = "NONE";  // not in the table: no cost
  t.resourceQuantities[2] = 7;
  t.cost = 100;
  print::addTaskCosts(run, t);
  // Two welders at 10 make 20 a period, over a duration of 2 that is 40. Starting at 3.5 splits it
  // into 10, 20 and 10, while the direct cost of 100 falls wholly in period 3.
  EXPECT_FLOAT_EQ(t.resourceCost, 40);
  EXPECT_FLOAT_EQ(run.costs.perPeriod[3], 110);  // direct cost at the start period + 10
  EXPECT_FLOAT_EQ(run.costs.perPeriod[4], 20);
  EXPECT_FLOAT_EQ(run.costs.perPeriod[5], 10);
  EXPECT_DOUBLE_EQ(run.costs.totalDirect, 100);
  EXPECT_DOUBLE_EQ(run.costs.totalResource, 40);
  EXPECT_DOUBLE_EQ(run.costs.total, 140);
}

TEST(CostSpreading, TotalsAreKeptInDoublePrecision) {
  PrintRig rig;
  FixtureProject p;
  rig.openProject(p);
  print::PrintRun run(rig.ctx);
  PrintTask t = spreadTask(1, 1);
  for (int k = 1; k <= kResourceSlots; ++k) t.resourceCodes[k] = "    ";
  // The nearest float is about 0.1000000015, so the exact sum is about 10000.00015, well inside
  // the tolerance of 0.01.
  t.cost = 0.1f;
  for (int i = 0; i < 100000; ++i) print::addTaskCosts(run, t);
  // Single-precision sums of 0.1 drift far from 10000 after 100000 additions.
  EXPECT_NEAR(run.costs.totalDirect, 10000, 0.01);
}

// A project whose cost in period p is p x 10 (periods 1 to 30).
FixtureProject staircase() {
  FixtureProject p;
  p.projectLength = " 30";
  // Task i lasts one period and starts in period i, so each period holds the cost of exactly one
  // task.
  for (int i = 1; i <= 30; ++i) {
    p.tasks.push_back(fixtureTask(i, "Step " + std::to_string(i), 1, static_cast<float>(i), 0));
    p.tasks.back().cost = static_cast<float>(10 * i);
    p.tasks.back().resourceCodes[1] = "WELD";
    p.tasks.back().resourceQuantities[1] = 0.5f;  // 5 a period, load .5
  }
  // Takes off the resource cost, half a welder at 10, so that direct and resource cost together
  // reach the round figure: task 4 has 35 + 5 = 40.
  for (TaskRecord& t : p.tasks) t.cost -= 5;
  return p;
}

// Returns the lines below the first one that contains the heading, without that line itself. No
// match gives an empty vector, so callers assert the size before they index. At least `count`
// lines must follow the heading.
std::vector<std::string> linesAfter(const std::vector<std::string>& lines, std::string_view start,
                                    std::size_t from = 0, int count = 3) {
  for (std::size_t i = from; i < lines.size(); ++i)
    if (lines[i].find(start) != std::string::npos)
      return std::vector<std::string>(lines.begin() + static_cast<long>(i) + 1,
                                      lines.begin() + static_cast<long>(i) + 1 + count);
  return {};
}

TEST(CostSummary, AWindowOfNinePeriodsPrintsThemInThreeStaggeredRows) {
  PrintRig rig;
  ReportDefinition d = reportWith({1, 2, 3});  // the summary adds the 9-period graph
  d.printCostSummary = "Y";
  rig.singleJob(staircase(), d, fileProfile());
  EXPECT_EQ(rig.run(), "KV6R");
  const std::vector<std::string> lines = rig.lines("B:OUT.TXT");
  const auto rows = linesAfter(lines, "Cost Summary:");
  ASSERT_EQ(rows.size(), 3u);
  // The graph starts at column 51: values end on the last character of their period.
  EXPECT_EQ(rows[0], std::string(44, ' ') + "       10" + "       40" + "       70");
  // Each row begins one period, three characters, further right. Here 47 blanks and a value nine
  // wide end at column 56, the last of period 2. Three rows are needed because a value is as wide
  // as three periods.
  EXPECT_EQ(rows[1], std::string(47, ' ') + "       20" + "       50" + "       80");
  EXPECT_EQ(rows[2], std::string(50, ' ') + "       30" + "       60" + "       90");
  // The size assertion above has already shown that the heading exists, so the iterator can be
  // dereferenced.
  const std::string title = *std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("Cost Summary:") != std::string::npos;
  });
  // find() counts from 0, so 43 means column 44, which is 51 - 7.
  EXPECT_EQ(title.find("Cost Summary:"), 43u);  // column g - 7
}

TEST(CostSummary, TwoWindowsPrintTheSummariesTwiceWithTheWordsUnderTheFirstOnly) {
  PrintRig rig;
  FixtureProject p = staircase();
  p.projectLength = " 12";
  // Keeps the tasks of periods 1 to 12, of which nine fit the first window and 10 to 12 fall into
  // the second.
  p.tasks.resize(12);
  ReportDefinition d = reportWith({1, 2, 3});
  d.printCostSummary = "Y";
  d.printResourceSummary = "Y";
  rig.singleJob(p, d, fileProfile());
  EXPECT_EQ(rig.run(), "KV6R");
  const std::string text = rig.readFile("B:OUT.TXT");
  const std::vector<std::string> lines = splitLines(text);
  EXPECT_EQ(countOf(text, "Cost Summary:"), 1);
  EXPECT_EQ(countOf(text, "Resource Summary:"), 1);
  EXPECT_EQ(countOf(text, "Welder"), 1);
  EXPECT_EQ(countOf(text, "WELD "), 1);
  // Second window, in frame 2: the graph at column 7 (periods 10 to 33), no words.
  auto startsLine = [&](const std::string& start) {
    // With a start position of 0, rfind can match only at the front of the line, which makes this
    // a prefix test; the rest of the line is not checked.
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.rfind(start, 0) == 0; });
  };
  // Period 10 takes columns 7 to 9, where its 100 ends. The next values in this row belong to
  // periods 13 and 16, which have no tasks. The 120 below ends at column 15, the last of period
  // 12.
  EXPECT_TRUE(startsLine("      100        0        0"));
  EXPECT_TRUE(startsLine(std::string(6, ' ') + "      120        0"));
  EXPECT_TRUE(startsLine(std::string(4, ' ') + "  0.5   0.5   0.0   0.0"));
  EXPECT_TRUE(startsLine(std::string(44, ' ') + "       10" + "       40" + "       70"));
}

TEST(ResourceSummary, TwoStaggeredRowsPerResourceWithDescriptionAndCode) {
  PrintRig rig;
  ReportDefinition d = reportWith({1, 2, 3});
  d.printResourceSummary = "Y";
  rig.singleJob(staircase(), d, fileProfile());
  EXPECT_EQ(rig.run(), "KV6R");
  const std::vector<std::string> lines = rig.lines("B:OUT.TXT");
  const auto rows = linesAfter(lines, "Resource Summary:", 0, 4);
  ASSERT_EQ(rows.size(), 4u);
  // g = 51: description from g - 45, code at g - 9, loads of 1, 3, 5, 7, 9 from g - 2 and of
  // 2, 4, 6, 8 from g + 1; no blank after the window's last period.
  EXPECT_EQ(rows[0], std::string(5, ' ') + "Welder" + std::string(30, ' ') + "WELD" +
                         std::string(3, ' ') + "  0.5   0.5   0.5   0.5   0.5");
  // Period 8 is not the window's last, so its value keeps the blank after it.
  EXPECT_EQ(rows[1], std::string(51, ' ') + "  0.5   0.5   0.5   0.5 ");
  // No task uses the painter, yet the resource gets its rows, with loads of zero.
  EXPECT_EQ(rows[2].substr(41, 4), "PNT ");
  EXPECT_EQ(rows[2].substr(48), "  0.0   0.0   0.0   0.0   0.0");
}

TEST(Legend, FrameOneWithTheGraphAndDetailRecordsShowsTheSymbols) {
  PrintRig rig;
  FixtureProject p;
  p.tasks = {fixtureTask(1, "A", 1, 1, 0)};
  rig.singleJob(p, reportWith({1, 19}), fileProfile());
  EXPECT_EQ(rig.run(), "KV6R");
  const std::vector<std::string> lines = rig.lines("B:OUT.TXT");
  // Six lines are taken because a blank one separates the heading from the five rows of symbols.
  const auto legend = linesAfter(lines, "Symbol Legend:", 0, 6);
  ASSERT_EQ(legend.size(), 6u);
  EXPECT_EQ(legend[0], "");
  EXPECT_EQ(legend[1], "===  CRITICAL TASK       <  Task Has Dependencies");
  EXPECT_EQ(legend[2], "---  Non-Critical Task   >  Task Has Successors");
  EXPECT_EQ(legend[3], "...  Float Time          S  Task Has No Dependencies");
  EXPECT_EQ(legend[4], ":::  Completed Task      X  Task Has No Successors");
  EXPECT_EQ(legend[5], "*    Project Milestone   +  Current Run Date");

  // A second rig has its own folder, so the file read below cannot be the report of the first run.
  PrintRig noGraph;
  noGraph.singleJob(p, reportWith({1, 3}), fileProfile());
  EXPECT_EQ(noGraph.run(), "KV6R");
  EXPECT_EQ(noGraph.readFile("B:OUT.TXT").find("Symbol Legend:"), std::string::npos);
}

TEST(TextFile, ItsLinesArePrintedInFrameOneOnly) {
  PrintRig rig;
  FixtureProject p;
  p.tasks = {fixtureTask(1, "A", 1, 1, 0)};
  ReportDefinition d = reportWith({1, 3, 13, 19});  // two frames
  d.textFileName = "A:NOTES.TXT";
  rig.singleJob(p, d, fileProfile());
  // The literal is split after \x1a because the A and F that follow are hex digits and would be
  // read as part of the escape. Printing has to stop at that end-of-file character.
  rig.putFile("A:NOTES.TXT", "First note line\r\nSecond, with comma\r\n\x1a" "AFTER THE END");
  EXPECT_EQ(rig.run(), "KV6R");
  const std::string text = rig.readFile("B:OUT.TXT");
  // The report has two frames, so a count of 1 shows that the second did not repeat the text.
  EXPECT_EQ(countOf(text, "First note line\r\nSecond, with comma\r\n"), 1);
  EXPECT_EQ(text.find("AFTER THE END"), std::string::npos);
}

}  // namespace
}  // namespace kv6::test

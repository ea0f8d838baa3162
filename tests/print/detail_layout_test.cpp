// The detail report: frames, columns, the time graph line and the totals.
#include <gtest/gtest.h>

#include "common/colours.h"
#include "print/detail_layout.h"
#include "print/print_values.h"
#include "tests/print/print_rig.h"

namespace kv6::test {
namespace {

using print::Mark;
using print::PrintRun;
using print::PrintTask;

// The lines of the report from the first line that begins with `start`.
std::vector<std::string> headingLine3s(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  // A heading line is known by "No." at its start or by the first period numbers of the graph
  // anywhere in it, because a graph that opens a frame stands behind an indent. A line that has
  // both is taken once, so a frame with the number column and the graph gives one entry.
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].rfind("No.", 0) == 0 || lines[i].find("  1  2  3") != std::string::npos)
      out.push_back(lines[i]);
  return out;
}

FixtureProject fourTasks() {
  // The first, second and last task follow end to end: Dig starts at 1 and lasts 2, so Pour starts
  // at 3; Pour lasts 3, so Done stands at 6 with no duration. Paint runs beside Pour with a float
  // of 4.
  FixtureProject p;
  p.tasks = {fixtureTask(1, "Dig", 2, 1, 0), fixtureTask(2, "Pour", 3, 3, 0),
             fixtureTask(3, "Paint", 1, 3, 4), fixtureTask(4, "Done", 0, 6, 9999)};
  // The task list counts from 0 and the dependency slots from 1: this makes task 2 depend on task
  // 1 through its first slot.
  p.tasks[1].dependencies[1] = 1;
  return p;
}

// Two blanks part the columns: the number is 3 wide, so the next column starts at 3 + 2 + 1 = 6.
// The graph gets what is left from column 51 on, 78 - 50 = 28 characters, and at 3 characters a
// period that holds 9 whole periods with one character over.
TEST(FrameLayout, Width80WithColumns1_2_3And19PlacesThemAt1_6_13AndAGraphOf9Periods) {
  PrintRig rig;
  rig.singleJob(fourTasks(), reportWith({1, 2, 3, 19}), fileProfile());
  EXPECT_EQ(rig.run(), "KV6R");
  const std::vector<std::string> lines = rig.lines("B:OUT.TXT");
  const auto headings = headingLine3s(lines);
  ASSERT_EQ(headings.size(), 1u);
  const std::string& h = headings[0];
  EXPECT_EQ(h.size(), 78u);  // line width 79 less one
  EXPECT_EQ(h.substr(0, 3), "No.");
  EXPECT_EQ(h.substr(5, 4), "Code");
  EXPECT_EQ(h.substr(12, 11), "Description");
  EXPECT_EQ(h.substr(50, 28), "  1  2  3  4  5  6  7  8  9 ");
  // The graph line of task 1 starts at column 51: its number, then the bar at character 3.
  const auto task1 = std::find_if(lines.begin(), lines.end(),
                                  [](const std::string& l) { return l.rfind("  1", 0) == 0; });
  ASSERT_NE(task1, lines.end());
  // Period p has its mark at character 3(p - 1) + 3. Task 1 starts at 1 and lasts 2, so S is at
  // character 3 and the arrow at character 9, where period 3 begins.
  EXPECT_EQ(task1->substr(50), "1 S=====>  .  .  .  .  .  . ");  // 28 characters
}

TEST(FrameLayout, GraphUnder15CharactersWaitsForTheNextFrame) {
  PrintRig rig;
  rig.singleJob(fourTasks(), reportWith({1, 3, 13, 19}), fileProfile());
  EXPECT_EQ(rig.run(), "KV6R");
  const std::string text = rig.readFile("B:OUT.TXT");
  const std::vector<std::string> lines = splitLines(text);
  const auto headings = headingLine3s(lines);
  // Two heading lines mean two frames: the graph was moved whole to the second one instead of
  // being squeezed in after the other columns.
  ASSERT_EQ(headings.size(), 2u);
  EXPECT_NE(headings[0].find("Description"), std::string::npos);
  EXPECT_EQ(headings[0].find("  1  2  3"), std::string::npos);
  // Frame 2: the graph at left margin + 6, 79 - 1 - 6 = 72 characters: 24 periods.
  EXPECT_EQ(headings[1].substr(0, 6), std::string(6, ' '));
  EXPECT_EQ(headings[1].substr(6, 9), "  1  2  3");
  // The number of period p ends its own three characters, which start at 3(p - 1) within the
  // graph: 3 x 23 = 69 for period 24.
  EXPECT_EQ(headings[1].substr(6 + 69, 3), " 24");
  EXPECT_EQ(countOf(text, "\f"), 2);  // between the frames and after the last
}

TEST(FrameLayout, AColumnThatFitsNoFrameEndsTheJob) {
  PrintRig rig;
  OutputProfile narrow = fileProfile();
  narrow.widthInColumns = "40";
  rig.singleJob(fourTasks(), reportWith({1, 16, 17}), narrow);
  // The job that stops early still gives the same result as a complete one, so only the text shows
  // what was left out: column 16 and also column 17 after it. The frame already begun is closed
  // with its form feed.
  EXPECT_EQ(rig.run(), "KV6R");
  const std::string text = rig.readFile("B:OUT.TXT");
  EXPECT_NE(text.find("Task"), std::string::npos);
  EXPECT_EQ(text.find("Resource Codes"), std::string::npos);
  EXPECT_EQ(text.find("Resource\r\n"), std::string::npos);
  EXPECT_EQ(countOf(text, "\f"), 1);
}

// A run on the rig's session with a built calendar, for the line functions.
struct LineBench {
  LineBench() : run(rig.ctx) {
    FixtureProject p;
    rig.openProject(p);
    run.job.todayPeriod = 0;
  }
  // The window from `first`, 30 characters (10 periods).
  void window(int first, int width = 30) {
    // Call this before graphLine, which draws within the frame set here. The last period is taken
    // from the headings that were built, so that the two cannot disagree; a window of 30
    // characters from period 3 covers periods 3 to 12.
    run.frame.firstPeriod = first;
    run.frame.graphWidth = width;
    run.frame.graph = timeScaleHeadings(rig.session, first, width, 0);
    run.frame.lastPeriod = run.frame.graph.lastPeriod;
  }
  // The rig must be declared before the run: members are built in this order, and the run is made
  // from the rig's context.
  PrintRig rig;
  PrintRun run;
};

PrintTask task(int number, float duration, float earlyStart, int16_t floatCode) {
  PrintTask t;
  t.number = static_cast<int16_t>(number);
  t.duration = duration;
  t.earlyStart = earlyStart;
  // The cast drops the fraction, so a start of 2.5 belongs to period 2.
  t.startPeriod = static_cast<int16_t>(earlyStart);
  t.floatCode = floatCode;
  // Only a float of exactly 0 makes the task critical; the marker values 9998 and 9999 count as
  // normal. A finished task needs its status set to F by the caller.
  t.status = floatCode == 0 ? 'C' : 'N';
  // Resource slots count from 1, and four blanks stand for an empty one.
  for (int k = 1; k <= kResourceSlots; ++k) t.resourceCodes[k] = "    ";
  return t;
}

TEST(GraphLine, BarsMarksFloatAndDonePart) {
  struct Case {
    std::string what;
    PrintTask task;
    int first;
    std::string criticalPath;
    std::string expected;  // the 30 characters of the graph line
  };
  PrintTask milestone = task(4, 0, 4, 9999);
  PrintTask late = task(5, 0, 5, 9999);
  // It ends at 1 + 2 = 3, character 9. The float of 3 periods adds 9 characters, so the second
  // arrow stands at character 18, and the dots between are float, not period marks.
  PrintTask floating = task(2, 2, 1, 3);
  PrintTask half = task(3, 2, 1, 0);
  // Half of the 6 characters between start and end are done: S and then three colons up to
  // character 6, with the rest drawn as still to do.
  half.percentDone = 50;
  PrintTask done = task(6, 2, 1, 0);
  // The completion overrides the early start: 5 - 2 = 3 is where the bar begins, so S stands at
  // character 9 and the arrow at character 15.
  done.completion = 5;
  done.status = 'F';
  // It ends at 1 + 5 = 6, which in a window from period 3 is character 3 x 3 + 3 = 12. Its start
  // lies outside, so the bar has no S.
  PrintTask before = task(7, 5, 1, 0);
  before.dependencies[1] = 2;
  PrintTask outside = task(8, 1, 12, 0);
  PrintTask noSuccessors = task(12, 1, 2, 9999);
  PrintTask zeroFloat = task(9, 1, 2, 9998);
  const std::vector<Case> cases{
      {"milestone at 3(s - f) + 3", milestone, 1, "Y", "4 .  .  .  *  .  .  .  .  .  ."},
      {"milestone later window", late, 3, "Y", "  .  .  *  .  .  .  .  .  .  ."},
      {"float 3: 9 float symbols, two successor marks", floating, 1, "Y",
       "2 S----->........>  .  .  .  ."},
      {"float without the critical path", floating, 1, "N", "2 S----->  .  .  .  .  .  .  ."},
      {"half done", half, 1, "Y", "3 S:::==>  .  .  .  .  .  .  ."},
      {"finished: placed by its completion", done, 1, "Y", "6 .  .  S:::::>  .  .  .  .  ."},
      {"starting before the window", before, 3, "Y", "  =========>  .  .  .  .  .  ."},
      {"after the window", outside, 1, "Y", "8 .  .  .  .  .  .  .  .  .  ."},
      {"no successors", noSuccessors, 1, "Y", "12.  S--X  .  .  .  .  .  .  ."},
      {"zero float off the chain", zeroFloat, 1, "Y", "9 .  S-->  .  .  .  .  .  .  ."},
  };
  for (const Case& c : cases) {
    // A new bench for each case keeps the critical path setting and the window of one case out of
    // the next.
    LineBench b;
    b.rig.session.criticalPath = c.criticalPath;
    b.window(c.first);
    EXPECT_EQ(print::graphLine(b.run, c.task), c.expected) << c.what;
  }
}

TEST(DetailColumns, PrintedFormsOfTheColumns) {
  LineBench b;
  PrintTask t = task(7, 2, 1, 3);
  t.reference = "REF1";
  t.description = "Lay bricks";
  t.offset = 2;
  t.dependencies[1] = 1;
  t.dependencies[2] = 12;
  t.dependencies[4] = 5;  // after the first empty slot: not printed
  t.cost = 1234.5f;
  t.resourceCodes[1] = "WELD";
  t.resourceQuantities[1] = 2;
  t.resourceCost = 40;
  t.scheduledStart = 3;
  t.percentDone = 50;
  PrintTask f = task(8, 2.5f, 1, 0);
  f.completion = 4;
  f.status = 'F';
  struct Case {
    int column;
    const PrintTask* task;
    std::string expected;
  };
  // Period 1 is 12/01/86 here. Task 7 starts at 1 and lasts 2, so it finishes on 12/02; the float
  // of 3 moves its late dates to 12/04 and 12/05. A completion of 4 prints as 12/03, since the
  // work ended with period 3. Column 18 adds columns 15 and 17: 1234.50 + 40.00.
  const std::vector<Case> cases{
      {1, &t, "  7"},
      {2, &t, "REF1"},
      {3, &t, "Lay bricks"},
      {4, &t, "Normal"},
      {4, &f, "Complete"},
      {5, &f, "  2.50"},
      {6, &t, "12/01/86"},
      {7, &t, "12/02/86"},
      {8, &t, "12/04/86"},
      {9, &t, "12/05/86"},
      {10, &t, "  3"},
      {10, &f, ""},
      {11, &t, "12/03/86"},
      {11, &f, ""},
      {12, &t, "   2"},
      {12, &f, ""},
      {13, &t, "  1  12 "},
      {14, &t, " 50 %"},
      {14, &f, "12/03/86"},
      {15, &t, "     1234.50"},
      {15, &f, ""},
      {16, &t, "WELD   2.00  "},
      {16, &f, ""},
      {17, &t, "       40.00"},
      {18, &t, "     1274.50"},
      {18, &f, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(print::columnText(b.run, c.column, *c.task), c.expected) << "column " << c.column;
  // The setting is read when a column is printed, so changing it on the same bench is enough.
  b.rig.session.criticalPath = "N";
  EXPECT_EQ(print::columnText(b.run, 10, t), "");
  // Without the critical path no float is added: the late finish is the early finish.
  EXPECT_EQ(print::columnText(b.run, 9, t), "12/02/86");
}

// The late finish is the early finish with the float added (when the critical path is on), by
// the same rule for a task that ends on a period's end and one that ends inside a period; without
// the critical path the two are the same date. (Rounding start + duration for a task ending on a
// period's end would put its late finish a day after its early finish.)
TEST(DetailColumns, LateFinishIsTheEarlyFinishMovedByTheFloat) {
  struct Case {
    std::string what;
    float duration, earlyStart;
    int16_t floatCode;
    std::string criticalPath;
    std::string earlyFinish, lateFinish;
  };
  // A start of 1 with a duration of 2 reaches 3, the very end of period 2, and with 1.3 it reaches
  // 2.3, inside period 2; both finish on 12/02. The marker 9999 is no number of periods and must
  // not move the date.
  const std::vector<Case> cases{
      {"whole periods, no float", 2, 1, 0, "Y", "12/02/86", "12/02/86"},
      {"whole periods, float 3", 2, 1, 3, "Y", "12/02/86", "12/05/86"},
      {"whole periods, critical path off", 2, 1, 3, "N", "12/02/86", "12/02/86"},
      {"whole periods, a marker float", 2, 1, 9999, "N", "12/02/86", "12/02/86"},
      {"ends inside a period, float 2", 1.3f, 1, 2, "Y", "12/02/86", "12/04/86"},
      {"ends inside a period, critical path off", 1.3f, 1, 2, "N", "12/02/86", "12/02/86"},
      {"ends at half a period, critical path off", 1.5f, 1, 0, "N", "12/02/86", "12/02/86"},
  };
  for (const Case& c : cases) {
    LineBench b;
    b.rig.session.criticalPath = c.criticalPath;
    const PrintTask t = task(1, c.duration, c.earlyStart, c.floatCode);
    EXPECT_EQ(print::columnText(b.run, 7, t), c.earlyFinish) << c.what;
    EXPECT_EQ(print::columnText(b.run, 9, t), c.lateFinish) << c.what;
  }
}

TEST(DetailColumns, TotalsOfTheCostColumnsStandOnOneLine) {
  PrintRig rig;
  FixtureProject p;
  p.tasks = {fixtureTask(1, "A", 2, 1, 0), fixtureTask(2, "B", 3, 3, 0)};
  p.tasks[0].cost = 100;
  p.tasks[1].cost = 50.25f;
  p.tasks[1].resourceCodes[1] = "WELD";
  p.tasks[1].resourceQuantities[1] = 2;
  rig.singleJob(p, reportWith({1, 15, 17, 18}), fileProfile());
  EXPECT_EQ(rig.run(), "KV6R");
  const std::vector<std::string> lines = rig.lines("B:OUT.TXT");
  // The asterisk after each total is what finds the line. This works because the report has no
  // graph, where a milestone is drawn with the same sign.
  const auto totals = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find('*') != std::string::npos;
  });
  ASSERT_NE(totals, lines.end());
  // The five blanks stand for the number column and its gap, which have no total. Only task 2 has
  // a resource, so the 60.00 is all its own, and 150.25 + 60.00 = 210.25. The form feed that ends
  // the page follows on the same line.
  EXPECT_EQ(*totals, std::string(5, ' ') + "      150.25*" + std::string(2, ' ') +
                         "       60.00*" + std::string(2, ' ') + "      210.25*\f");
}

TEST(DetailColumns, LineSpacingAddsBlankLinesAfterEachTask) {
  // An empty code spaces the lines as code 1 does.
  for (const auto& [code, blanks] : std::vector<std::pair<std::string, int>>{
           {"1", 0}, {"2", 1}, {"3", 2}, {"", 0}}) {
    PrintRig rig;
    FixtureProject p;
    p.tasks = {fixtureTask(1, "Alpha", 1, 1, 0), fixtureTask(2, "Beta", 1, 2, 0)};
    ReportDefinition d = reportWith({1, 3});
    d.lineSpacingCode = code;
    rig.singleJob(p, d, fileProfile());
    EXPECT_EQ(rig.run(), "KV6R");
    const std::vector<std::string> lines = rig.lines("B:OUT.TXT");
    // The whole line is compared, so the description must be printed without blanks filling up its
    // column.
    const auto a = std::find(lines.begin(), lines.end(), "  1  Alpha");
    const auto b = std::find(lines.begin(), lines.end(), "  2  Beta");
    ASSERT_NE(a, lines.end()) << code;
    ASSERT_NE(b, lines.end()) << code;
    EXPECT_EQ(b - a, blanks + 1) << code;
  }
}

}  // namespace
}  // namespace kv6::test

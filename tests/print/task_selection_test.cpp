// Which tasks a report prints and in what order.
#include <gtest/gtest.h>

#include <functional>

#include "common/numbers.h"
#include "print/task_selection.h"
#include "tests/print/print_rig.h"

namespace kv6::test {
namespace {

using print::twoByteCode;
using print::widthNumberText;

// The task numbers a "TXT" export of column 1 lists, in order.
std::vector<int> printedOrder(const std::vector<TaskRecord>& tasks,
                              const std::function<void(ReportDefinition&)>& setUp,
                              std::string timeScale = "D") {
  // A fresh rig per call gives the run its own folder, disk and output file, so one case cannot
  // read tasks or lines left by another.
  PrintRig rig;
  FixtureProject p;
  p.timeScale = std::move(timeScale);
  p.tasks = tasks;
  ReportDefinition d = reportWith({1});
  // The callback runs after the column is marked and before singleJob writes the definition to
  // disk; a change made any later would not reach the print program.
  setUp(d);
  OutputProfile txt = fileProfile("ORDER.TXT");
  txt.formatCode = "T";
  rig.singleJob(p, d, txt);
  // EXPECT is used because the ASSERT macros need a function returning void. If the keys ran out,
  // run() gives "" and the order below is read from whatever was written.
  EXPECT_EQ(rig.run(), "KV6R");
  std::vector<int> order;
  // The first character of a line is dropped before the number is read. substr(1) throws on an
  // empty line, so the export must not contain blank lines.
  for (const std::string& line : rig.lines("B:ORDER.TXT"))
    order.push_back(static_cast<int>(numericValue(line.substr(1))));
  return order;
}

// The task lasts one period and ends at the completion given: finishedTask(2, 3) starts at 2 and
// has finishPeriod 3. Its float of 5 is not 0, so a test that picks critical tasks cannot pick it
// by its float.
TaskRecord finishedTask(int number, float completion) {
  TaskRecord t = fixtureTask(number, "Done " + std::to_string(number), 1, completion - 1, 5);
  t.finishPeriod = completion;
  return t;
}

TEST(TaskSorting, SortItemsOrderTheTasksByTheirKeys) {
  struct Case {
    std::string what;
    std::vector<TaskRecord> tasks;
    std::string item;
    std::vector<int> expected;
  };
  // The seven tasks differ in number and reference alone. Tasks 3 to 6 share the code C and must
  // keep their order, while task 7 holds the shortened code AB that has to come before the AB1 of
  // task 1.
  std::vector<TaskRecord> refs;
  const std::vector<std::string> codes{"AB1", "B", "C", "C", "C", "C", "AB"};
  for (int i = 1; i <= 7; ++i) {
    refs.push_back(fixtureTask(i, "Task", 1, 1, 0));
    refs.back().reference = codes[static_cast<std::size_t>(i - 1)];
  }
  // In the item 6 case the start 5.5 counts as period 5 and ties with task 1, which stands earlier
  // in the file. For item 4, floats 0 and 9997 go in the first group, the finished task follows,
  // and floats 6 and 2 come last. For item 5, 300 is the bytes 01 2C and 20 is 00 14, so the high
  // byte decides. For item 2, the keys part at the third character, where '0' is below '1'. For
  // item 10, the marker 9999 counts as 0 and comes before 1 and 3.
  const std::vector<Case> cases{
      {"item 6: start period, ties in file order",
       {fixtureTask(1, "A", 1, 5, 0), fixtureTask(2, "B", 1, 2, 0), fixtureTask(3, "C", 1, 5.5, 0),
        fixtureTask(4, "D", 1, 1, 0)},
       "6",
       {4, 2, 1, 3}},
      {"item 4: C before F before N",
       {fixtureTask(1, "A", 1, 1, 6), finishedTask(2, 3), fixtureTask(3, "C", 1, 1, 0),
        fixtureTask(4, "D", 1, 1, 2), fixtureTask(5, "E", 1, 1, 9997)},
       "4",
       {3, 5, 2, 1, 4}},
      {"item 5: 20 before 300 (high byte first)",
       {fixtureTask(1, "A", 300, 1, 0), fixtureTask(2, "B", 20, 1, 0)},
       "5",
       {2, 1}},
      {"item 2: AB (key AB00007) before AB1", refs, "2", {7, 1, 2, 3, 4, 5, 6}},
      {"item 25 counts as 1: task number",
       {fixtureTask(3, "A", 1, 1, 0), fixtureTask(1, "B", 1, 1, 0), fixtureTask(2, "C", 1, 1, 0)},
       "25",
       {1, 2, 3}},
      {"item 10: float, markers as 0",
       {fixtureTask(1, "A", 1, 1, 9999), fixtureTask(2, "B", 1, 1, 3), fixtureTask(3, "C", 1, 1, 1)},
       "10",
       {1, 3, 2}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(printedOrder(c.tasks, [&](ReportDefinition& d) { d.firstSortItem = c.item; }),
              c.expected)
        << c.what;
}

// Amounts with cents and amounts of six digits and more sort as the amounts do: a key made of
// the number's text zero-filled to a fixed width would put 1500 before 200.25 ("001500" before
// "0200.25") and 123456 before 99999.
TEST(TaskSorting, CostItemsSortByTheAmountWithItsCentsAndEveryDigit) {
  // The resource cost is quantity times 10, so costed(3, 99.5, 0.5) has a direct cost of 99.5 and
  // a resource cost of 5. A quantity of 0 leaves the task without a resource code, so its cost is
  // the direct amount alone.
  auto costed = [](int number, float direct, float weldQuantity) {
    TaskRecord t = fixtureTask(number, "Task", 1, 1, 0);
    t.cost = direct;
    if (weldQuantity != 0) {
      t.resourceCodes[1] = "WELD";  // 10 a period, for one period
      t.resourceQuantities[1] = weldQuantity;
    }
    return t;
  };
  struct Case {
    std::string item;
    std::vector<TaskRecord> tasks;
    std::vector<int> expected;
  };
  // The first case mixes lengths and cents on purpose: 30, 99.5, 200.25, 1500, 1500, 1500.5,
  // 123456. Tasks 1 and 7 both cost 1500 and keep their file order. In the item 17 case tasks 1
  // and 4 tie at 150 in the same way.
  const std::vector<Case> cases{
      {"15",
       {costed(1, 1500, 0), costed(2, 200.25f, 0), costed(3, 99.5f, 0), costed(4, 30, 0),
        costed(5, 123456, 0), costed(6, 1500.5f, 0), costed(7, 1500, 0)},
       {4, 3, 2, 1, 7, 6, 5}},
      // A credit (a negative amount) comes before nothing, the larger credit first.
      {"15", {costed(1, 100, 0), costed(2, -500, 0), costed(3, -20.5f, 0), costed(4, 0, 0)},
       {2, 3, 4, 1}},
      // Resource costs 150, 20.5, 1234567.5 (a double sum), 150.
      {"17",
       {costed(1, 0, 15), costed(2, 0, 2.05f), costed(3, 0, 123456.75f), costed(4, 0, 15)},
       {2, 1, 4, 3}},
      // Totals 200.25, 1500, 99.5 + 5 = 104.5.
      {"18", {costed(1, 200.25f, 0), costed(2, 1000, 50), costed(3, 99.5f, 0.5f)}, {3, 1, 2}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(printedOrder(c.tasks, [&](ReportDefinition& d) { d.firstSortItem = c.item; }),
              c.expected)
        << "item " << c.item;
}

// An offset may be negative (the task starts before its predecessors end): such offsets sort
// before 0 and the positive ones, as the numbers do.
TEST(TaskSorting, OffsetSortPutsNegativeOffsetsFirst) {
  std::vector<TaskRecord> tasks;
  // Ascending order is -10, -2, 0, 3, 400, which are tasks 4, 2, 3, 1, 5. A plain two-byte code
  // would turn -10 into FF F6 and put it after 400 (01 90), so the key has to allow for the sign.
  const std::vector<int16_t> offsets{3, -2, 0, -10, 400};
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    tasks.push_back(fixtureTask(static_cast<int>(i + 1), "Task", 1, 1, 0));
    tasks.back().offset = offsets[i];
  }
  EXPECT_EQ(printedOrder(tasks, [](ReportDefinition& d) { d.firstSortItem = "12"; }),
            (std::vector<int>{4, 2, 3, 1, 5}));
}

TEST(TaskSorting, CompletionSortPutsUnfinishedTasksLastOnTheDayScaleAndFirstOtherwise) {
  // On the day scale an unfinished task has the completion code -1, the bytes FF FF, which sort
  // behind the finished task's 4. On the week scale the code is 0 and sorts in front. The file
  // order 1, 2 is the opposite of the day result, so that result cannot come from leaving the
  // tasks unsorted.
  const std::vector<TaskRecord> tasks{fixtureTask(1, "Open", 1, 1, 0), finishedTask(2, 5)};
  auto byCompletion = [](ReportDefinition& d) { d.firstSortItem = "14"; };
  EXPECT_EQ(printedOrder(tasks, byCompletion, "D"), (std::vector<int>{2, 1}));
  EXPECT_EQ(printedOrder(tasks, byCompletion, "W"), (std::vector<int>{1, 2}));
}

TEST(TaskSorting, SecondSortItemBreaksTiesOfTheFirst) {
  // Item 4 groups tasks 1 and 3 (float 0) before tasks 2 and 4 (float 3). Item 5 then orders by
  // duration inside the groups: 1 before 2 gives 3, 1, and 1 before 5 gives 4, 2.
  const std::vector<TaskRecord> tasks{fixtureTask(1, "A", 2, 4, 0), fixtureTask(2, "B", 5, 1, 3),
                                      fixtureTask(3, "C", 1, 4, 0), fixtureTask(4, "D", 1, 1, 3)};
  EXPECT_EQ(printedOrder(tasks,
                         [](ReportDefinition& d) {
                           d.firstSortItem = "4";
                           d.secondSortItem = "5";
                         }),
            (std::vector<int>{3, 1, 4, 2}));
}

TEST(TaskSelection, NumberRangeCriticalOnlyAndOpenOnlyChooseTheTasks) {
  struct Case {
    std::string from, to, critical, open;
    std::vector<int> expected;
  };
  // The four tasks cover the kinds the filters tell apart: float 0, an ordinary float of 4, a
  // finished task, and the marker float 9997, which counts as critical.
  const std::vector<TaskRecord> tasks{fixtureTask(1, "A", 1, 1, 0), fixtureTask(2, "B", 1, 1, 4),
                                      finishedTask(3, 4), fixtureTask(4, "D", 1, 1, 9997)};
  // Both ends of the range are included, as 2 to 3 shows. An end of "0" or an empty end selects no
  // task; it does not mean that the range is open. Critical-only keeps tasks 1 and 4, and
  // open-only drops just the finished task 3.
  const std::vector<Case> cases{
      {"000", "999", "N", "N", {1, 2, 3, 4}},
      {"000", "0", "N", "N", {}},
      {"000", "", "N", "N", {}},
      {"2", "3", "N", "N", {2, 3}},
      {"000", "999", "Y", "N", {1, 4}},
      {"000", "999", "N", "Y", {1, 2, 4}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(printedOrder(tasks,
                           [&](ReportDefinition& d) {
                             d.fromTaskNumber = c.from;
                             d.toTaskNumber = c.to;
                             d.criticalTasksOnly = c.critical;
                             d.openTasksOnly = c.open;
                           }),
              c.expected)
        << c.from << "-" << c.to << " critical " << c.critical << " open " << c.open;
  }
}

TEST(TaskSorting, SortedReportNamesItsSortItemsInTheHeading) {
  PrintRig rig;
  FixtureProject p;
  p.tasks = {fixtureTask(1, "A", 1, 1, 0)};
  ReportDefinition d = reportWith({1, 3});
  // Item 25 lies outside the sort items and is named as item 1, just as it sorts. The empty second
  // item must leave no gap, so the third item's name follows directly on the next line.
  d.firstSortItem = "25";
  d.secondSortItem = "";
  d.thirdSortItem = "19";
  rig.singleJob(p, d, fileProfile());
  EXPECT_EQ(rig.run(), "KV6R");
  const std::vector<std::string> lines = rig.lines("B:OUT.TXT");
  const auto at = std::find(lines.begin(), lines.end(), "            Sorted By:   Task Number");
  ASSERT_NE(at, lines.end());
  // The 25 spaces are the width of "Sorted By:" with its 12 leading and 3 following blanks, so the
  // second name stands under the first.
  EXPECT_EQ(*(at + 1), std::string(25, ' ') + "Late Finish Date/Duration/Float");
  EXPECT_EQ(*(at + 2), "");
}

TEST(SortKeys, NumberTextsAndTwoByteCodes) {
  struct TextCase {
    double value;
    int width;
    std::string expected;
  };
  // The width counts the decimal point, so 12.5 at width 6 becomes 0012.5. The sign is dropped,
  // which is why -5 and 5 would give the same text. A number longer than the width keeps its
  // digits and gets one leading zero.
  for (const TextCase& c : std::vector<TextCase>{{300, 5, "00300"},
                                                 {12.5, 6, "0012.5"},
                                                 {0, 5, "00000"},
                                                 {-5, 5, "00005"},
                                                 {1234567, 5, "01234567"}})
    EXPECT_EQ(widthNumberText(c.value, c.width), c.expected) << c.value;
  struct CodeCase {
    long value;
    std::string expected;
  };
  // The high byte comes first: 300 is 1 * 256 + 44, the bytes 01 2C. A negative value is stored in
  // two's complement, so -1 becomes FF FF and sorts last. The explicit length 2 is needed because
  // a string built from the bare literal would stop at a zero byte.
  for (const CodeCase& c : std::vector<CodeCase>{{300, std::string("\x01\x2c", 2)},
                                                 {20, std::string("\x00\x14", 2)},
                                                 {-1, std::string("\xff\xff", 2)},
                                                 {0, std::string("\x00\x00", 2)}})
    EXPECT_EQ(twoByteCode(c.value), c.expected) << c.value;
}

using print::PrintTask;

TEST(SortKeys, FinishItemsAndTheirNewPageKeysFollowTheFinishFraction) {
  struct Case {
    std::string what;
    PrintTask task;
    std::string scale;
    int item;
    long expected;  // the two-byte code's value of the sort component and the new page key
  };
  // The deduction d is 1 on the day scale and 0 on the week scale, and applies when the finish
  // falls on a period end. Start 3 and duration 2 thus give 3 + 2 - 1 = 4 by day and 5 by week,
  // and item 9 adds the float 2 to reach 6. With duration 2.5 the sum 3 + 2.5 - 1 = 4.5 rounds to
  // 5. The milestone's 0.01 keeps it off a period end, so nothing is deducted and 4 stays 4.
  const std::vector<Case> cases{
      // Ends on a period end (fraction 0): early start + duration - d.
      {"7: whole finish, day scale", heldTask(2, 3, 2), "D", 7, 4},
      {"7: whole finish, week scale", heldTask(2, 3, 2), "W", 7, 5},
      {"9: the float added before rounding", heldTask(2, 3, 2), "D", 9, 6},
      {"8: start period + float", heldTask(2, 3, 2), "D", 8, 5},
      // Fraction 0.3: start period + duration, rounded.
      {"7: finish inside a period", heldTask(2, 3.3f, 0), "D", 7, 5},
      {"9: a marker float counts as 0", heldTask(2, 3.3f, 9998), "D", 9, 5},
      {"8: a marker float counts as 0", heldTask(2, 3.3f, 9999), "D", 8, 3},
      // Fraction .5 counts as a period end, and 4.5 rounds half away from zero.
      {"7: half a period", heldTask(2.5f, 3, 0), "D", 7, 5},
      // Duration 0: the fraction counts as 0.01.
      {"7: milestone", heldTask(0, 4, 0), "D", 7, 4},
      {"14: completion on a period end, day scale", heldTask(2, 3, 4, 6), "D", 14, 5},
      {"14: unfinished, day scale", heldTask(2, 3, 4), "D", 14, -1},
      {"14: unfinished, week scale", heldTask(2, 3, 4), "W", 14, 0},
  };
  // Both functions must agree on the value, or page breaks would fall at other places than the
  // changes in the sort order. The forms differ: for -1 the sort component is the bytes FF FF and
  // the page key is the text "-1".
  for (const Case& c : cases) {
    SessionState session;
    session.timeScale = c.scale;
    session.criticalPath = "Y";
    EXPECT_EQ(print::sortComponent(c.item, c.task, session), twoByteCode(c.expected)) << c.what;
    EXPECT_EQ(print::newPageKey(c.item, c.task, session), std::to_string(c.expected)) << c.what;
  }
}

TEST(SortKeys, ItemNineteenJoinsTheLateFinishAndWhatIsLeftOfAThousand) {
  // The key is four bytes, with the late finish first. Among equal finishes the smaller remainder
  // comes first, so the task with the larger duration plus float leads. No day-scale deduction is
  // made here: the same task gives 7, where item 9 gives 6.
  SessionState session;
  session.timeScale = "D";
  // Unfinished: 3 + 2 + float 2 = 7, then 1000 - 2 - 2 = 996.
  EXPECT_EQ(print::sortComponent(19, heldTask(2, 3, 2), session),
            twoByteCode(7) + twoByteCode(996));
  // Finished: the completion 6, and the float counts as 0: 1000 - 2 = 998.
  EXPECT_EQ(print::sortComponent(19, heldTask(2, 3, 4, 6), session),
            twoByteCode(6) + twoByteCode(998));
}

}  // namespace
}  // namespace kv6::test

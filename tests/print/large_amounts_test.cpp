// Amounts of eight digits and more: every cost column, total and summary prints the value its
// field or sum holds, to the cent, in the plain report and in the export kinds.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/print/print_rig.h"

namespace kv6::test {
namespace {

// Task 1: a direct cost of 12345678. Task 2: a direct cost of 0.5 and a resource cost that
// only a sum wider than a single holds to the cent: 9999.99 x 10 (WELD) x 300 periods =
// 29999970.70 (as a single sum 29999970, and cut to 7 digits 30000000).
FixtureProject largeAmounts() {
  FixtureProject p;
  p.projectLength = " 300";
  p.tasks = {fixtureTask(1, "Buy land", 1, 1, 0), fixtureTask(2, "Build", 300, 1, 0)};
  p.tasks[0].cost = 12345678;
  p.tasks[1].cost = 0.5f;
  p.tasks[1].resourceCodes[1] = "WELD";
  p.tasks[1].resourceQuantities[1] = 9999.99f;
  return p;
}

// The line of the plain report that begins with the task number text.
std::string lineOf(const std::vector<std::string>& lines, std::string_view start) {
  const auto it = std::find_if(lines.begin(), lines.end(),
                               [&](const std::string& l) { return l.rfind(start, 0) == 0; });
  return it == lines.end() ? std::string() : *it;
}

TEST(LargeAmounts, PlainReportLinesAndTotalsAddUpToTheCent) {
  PrintRig rig;
  rig.singleJob(largeAmounts(), reportWith({1, 15, 17, 18}), fileProfile());
  ASSERT_EQ(rig.run(), "KV6R");
  const std::vector<std::string> lines = rig.lines("B:OUT.TXT");
  // Columns 1, 15, 17 and 18 start at 1, 6, 21 and 36; each amount is " ########.##".
  EXPECT_EQ(lineOf(lines, "  1"), "  1   12345678.00                   12345678.00");
  EXPECT_EQ(lineOf(lines, "  2"), "  2          0.50    29999970.70    29999971.20");
  const auto totals = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find('*') != std::string::npos;
  });
  ASSERT_NE(totals, lines.end());
  EXPECT_EQ(*totals, "      12345678.50*   29999970.70*   42345649.20*\f");
}

TEST(LargeAmounts, ExportItemsCarryEveryDigitToTheCent) {
  PrintRig rig;
  OutputProfile prof = fileProfile("EXPORT.TXT");
  prof.formatCode = "L";
  rig.singleJob(largeAmounts(), reportWith({1, 15, 17, 18}), prof);
  ASSERT_EQ(rig.run(), "KV6R");
  const std::vector<std::string> lines = rig.lines("B:EXPORT.TXT");
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], " 1 , 12345678 , 0 , 12345678 ,");
  EXPECT_EQ(lines[1], " 2 , .5 , 29999970.7 , 29999971.2 ,");
}

// Two direct costs in one period: 16777216 + 1 is 16777217 only in a sum wider than a single.
FixtureProject onePeriodOfLargeCosts() {
  FixtureProject p;
  p.projectLength = " 3";
  p.tasks = {fixtureTask(1, "Big", 1, 1, 0), fixtureTask(2, "Small", 1, 1, 0)};
  p.tasks[0].cost = 16777216;
  p.tasks[1].cost = 1;
  return p;
}

TEST(LargeAmounts, CostSummarySumsPeriodsWiderThanASingle) {
  PrintRig plainRig;
  ReportDefinition d = reportWith({1});
  d.printCostSummary = "Y";
  plainRig.singleJob(onePeriodOfLargeCosts(), d, fileProfile());
  ASSERT_EQ(plainRig.run(), "KV6R");
  const std::string plain = plainRig.readFile("B:OUT.TXT");
  // Too wide for "########,": the column's overflow rule shows it in full.
  EXPECT_NE(plain.find("%16,777,217"), std::string::npos) << plain;

  PrintRig exportRig;
  OutputProfile prof = fileProfile("EXPORT.TXT");
  prof.formatCode = "L";
  exportRig.singleJob(onePeriodOfLargeCosts(), d, prof);
  ASSERT_EQ(exportRig.run(), "KV6R");
  const std::vector<std::string> lines = exportRig.lines("B:EXPORT.TXT");
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[2], " 16777217 , 0 , 0 ,");
}

}  // namespace
}  // namespace kv6::test

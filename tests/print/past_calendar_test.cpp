// A schedule that runs past the project calendar (a daily calendar from 01/03/83 ends with
// period 400 on 07/13/84): tasks after it print unknown dates, their bars stand at their own
// periods, and the report says once, on a line of its own, that the project runs past its
// calendar.
#include <gtest/gtest.h>

#include <algorithm>

#include "common/colours.h"
#include "tests/print/print_rig.h"

namespace kv6::test {
namespace {

constexpr std::string_view kNote =
    "Project runs past the end of its calendar: later dates are left blank.";

// Task 1 at periods 1-2, task 2 at 398-402 (it starts in the calendar and ends past it),
// task 3 at 403-404 and task 4, finished, in period 404 (completion 405).
FixtureProject pastTheCalendar() {
  FixtureProject p;
  p.startDate = "010383";
  p.projectLength = " 404";
  p.tasks = {fixtureTask(1, "Dig", 2, 1, 0), fixtureTask(2, "Pour", 5, 398, 0),
             fixtureTask(3, "Paint", 2, 403, 9999), fixtureTask(4, "Clean", 1, 404, 9999)};
  p.tasks[3].finishPeriod = 405;
  p.tasks[3].percentDone = 100;
  return p;
}

// The line that begins with `start`, without its trailing blanks.
std::string lineOf(const std::vector<std::string>& lines, std::string_view start) {
  const auto it = std::find_if(lines.begin(), lines.end(),
                               [&](const std::string& l) { return l.rfind(start, 0) == 0; });
  if (it == lines.end()) return "";
  return it->substr(0, it->find_last_not_of(' ') + 1);
}

TEST(PastTheCalendar, DatesAreUnknownAndTheReportSaysSoOnce) {
  PrintRig rig;
  rig.singleJob(pastTheCalendar(), reportWith({1, 6, 7, 14}), fileProfile());
  ASSERT_EQ(rig.run(), "KV6R");
  const std::vector<std::string> lines = rig.lines("B:OUT.TXT");
  // Columns 1, 6, 7 and 14 start at 1, 6, 15 and 24.
  EXPECT_EQ(lineOf(lines, "  1"), "  1   1/03/83  1/04/83");
  EXPECT_EQ(lineOf(lines, "  2"), "  2   7/11/84") << "starts in the calendar, ends past it";
  EXPECT_EQ(lineOf(lines, "  3"), "  3") << "not the date of period 400";
  EXPECT_EQ(lineOf(lines, "  4"), "  4") << "finished past the calendar";
  EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(kNote)), 1);
}

TEST(PastTheCalendar, BarsStandAtTheirOwnPeriods) {
  PrintRig rig;
  rig.singleJob(pastTheCalendar(), reportWith({1, 19}), fileProfile());
  ASSERT_EQ(rig.run(), "KV6R");
  const std::vector<std::string> lines = rig.lines("B:OUT.TXT");
  // The last window of the graph holds periods 383-406; the calendar ends with 400. Its
  // period line is followed by a blank line and the lines of tasks 1 to 4.
  const auto heading = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("383384385") != std::string::npos;
  });
  ASSERT_NE(heading, lines.end());
  ASSERT_GE(lines.end() - heading, 6);
  const std::size_t first = heading->find("383");  // period 383's three characters
  EXPECT_EQ(heading->substr(first + 3 * 17, 6), "400   ") << "no heading past the calendar";
  const std::string& pour = *(heading + 3);
  ASSERT_GT(pour.size(), first + 3 * 15 + 2);
  EXPECT_EQ(pour[first + 3 * 15 + 2], symbolChar(rig.session, symbol::noDependencies))
      << "a bar that starts in the calendar keeps its place (period 398): " << pour;
  // Task 3 begins in period 403, past the last heading, not stacked on period 400.
  const std::string& paint = *(heading + 4);
  ASSERT_GT(paint.size(), first + 3 * 20 + 2);
  EXPECT_EQ(paint.substr(first + 3 * 17, 6), "  .  .") << "nothing at periods 400-401: " << paint;
  EXPECT_EQ(paint[first + 3 * 20 + 2], symbolChar(rig.session, symbol::noDependencies)) << paint;
}

TEST(PastTheCalendar, AProjectWithinItsCalendarHasNoNote) {
  PrintRig rig;
  FixtureProject p = pastTheCalendar();
  p.projectLength = " 400";
  p.tasks = {fixtureTask(1, "Dig", 2, 1, 0), fixtureTask(2, "Last", 1, 400, 9999)};
  rig.singleJob(p, reportWith({1, 6, 7}), fileProfile());
  ASSERT_EQ(rig.run(), "KV6R");
  const std::vector<std::string> lines = rig.lines("B:OUT.TXT");
  EXPECT_EQ(lineOf(lines, "  2"), "  2   7/13/84  7/13/84");
  EXPECT_EQ(rig.readFile("B:OUT.TXT").find("past its calendar"), std::string::npos);
}

TEST(PastTheCalendar, ExportDatesPastTheCalendarAreEmpty) {
  PrintRig rig;
  OutputProfile prof = fileProfile("EXPORT.TXT");
  prof.formatCode = "L";
  rig.singleJob(pastTheCalendar(), reportWith({1, 6, 7}), prof);
  ASSERT_EQ(rig.run(), "KV6R");
  const std::vector<std::string> lines = rig.lines("B:EXPORT.TXT");
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[1], " 2 ,\" 7/11/84\",\"\",");
  EXPECT_EQ(lines[2], " 3 ,\"\",\"\",");
}

}  // namespace
}  // namespace kv6::test

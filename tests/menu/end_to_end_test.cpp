// The package from a cold start through the main menu: a calendar, resources and a new
// project defined, the scheduler launched, tasks added and saved, and back to the menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/calendar.h"
#include "common/project_file.h"
#include "common/task_file.h"
#include "tests/menu/menu_fixture.h"

namespace kv6 {
namespace {

using test::kEsc;
using test::kTab;
using test::linesOf;
using test::MenuHarness;

struct Package : MenuHarness {
  void task(const std::string& description, const std::string& duration,
            const std::string& dependency = "") {
    keys.type("A\r" + description + "\t\t" + duration);
    if (!dependency.empty()) {
      keys.pressExt(scan::End);
      keys.type(dependency);
    }
    keys.type("\r");
  }
};

TEST(EndToEnd, FromAColdStartToASavedScheduleAndBackToTheMenu) {
  Package h;
  // An older-layout resource file waiting to be converted.
  std::string older = "\"RESOURCE\"\r\n\"K\"\r\n\"OLD\",\"Old crew\",\"12\"\r\n";
  for (int i = 2; i <= 30; ++i) older += "\"\",\"\",\"\"\r\n";
  h.putFile("B:OLDCREW.KVR", older);

  h.keys.type("x");  // title screen
  // Calendar: holidays typed as 12/25/86, (empty), 01/01/87, (empty), (empty), 07/04/87.
  h.keys.type("2\rOFFICE\r");
  h.tabs(7);
  h.keys.type("122586");
  h.tabs(1);
  h.keys.type("010187");
  h.tabs(2);
  h.keys.type("070487\r");
  // Resources: "9" typed before "10".
  h.keys.type("3\rSTAFF\r");
  h.resourceEntry("9", "Nine", "90");
  h.resourceEntry("10", "Ten", "100");
  h.keys.type("\r");
  // The older file opened and saved.
  h.keys.type("3\rOLDCREW\r\r");
  // A new project on the new calendar and resources.
  h.keys.type("4\rROAD\r");
  h.keys.type("Road works");
  h.tabs(3);
  h.keys.type("OFFICE    STAFF     \r");
  // The scheduler: three tasks in a chain, save, leave.
  h.task("Survey", "2");
  h.task("Dig", "3", "1");
  h.task("Pave", "1", "2");
  h.keys.type("S\r\r");
  h.keys.press(kEsc);
  EXPECT_FALSE(h.run("KV6C"));

  // Back on the main menu, not the title screen.
  EXPECT_EQ(h.running, "KV6C");
  EXPECT_TRUE(h.onMainMenu());

  std::vector<std::string> cal = linesOf(h.readFile("B:OFFICE.KVC"));
  ASSERT_EQ(cal.size(), 31u);
  EXPECT_EQ(cal[3], "\"122586\"");
  EXPECT_EQ(cal[4], "\"010187\"");
  EXPECT_EQ(cal[5], "\"070487\"");
  EXPECT_EQ(cal[6], "\"\"");

  std::vector<std::string> res = linesOf(h.readFile("B:STAFF.KVR"));
  ASSERT_EQ(res.size(), 61u);
  EXPECT_EQ(res[1], "\"10\",\"Ten\",\"100\"");
  EXPECT_EQ(res[2], "\"9\",\"Nine\",\"90\"");
  std::vector<std::string> converted = linesOf(h.readFile("B:OLDCREW.KVR"));
  ASSERT_EQ(converted.size(), 61u);
  EXPECT_EQ(converted[1], "\"OLD\",\"Old crew\",\"12\"");

  const SessionState& s = h.session;
  EXPECT_EQ(s.calendarKey, "122286OFFICED");
  EXPECT_EQ(s.calendarStale, 0);
  EXPECT_EQ(s.projectCalendar[4], dateCode(12, 26, 86));  // Christmas 1986 is off
  EXPECT_EQ(s.resourceCodes[1], "10");
  EXPECT_EQ(s.newProject, "");

  DefinitionRead def = readProjectDefinition(h.disk, "B:ROAD.KVP");
  ASSERT_EQ(def.error, 0);
  EXPECT_EQ(def.definition.projectName, "Road works");
  EXPECT_EQ(def.definition.calendarFile, "OFFICE");
  EXPECT_EQ(def.definition.resourceFile, "STAFF");
  EXPECT_EQ(def.definition.projectLength, " 6");
  const std::string taskBytes = h.readFile("B:ROAD.KVT");
  TaskRecordReader tasks(taskBytes, false);
  TaskRecord r;
  std::vector<float> starts;
  while (tasks.next(r)) starts.push_back(r.earlyStart);
  EXPECT_EQ(starts, (std::vector<float>{1, 3, 6}));
  EXPECT_TRUE(tasks.endRecordFound());
}

TEST(EndToEnd, RelaunchingWithoutChangesKeepsTheCalendarAndAScaleChangeRebuildsIt) {
  Package h;
  h.install("B/CALENDAR.KVC", "B:CALENDAR.KVC");
  h.install("B/RESOURCE.KVR", "B:RESOURCE.KVR");
  h.keys.type("x4\rROAD\r\r");  // cold start, new project with the defaults
  h.task("Survey", "2");
  h.keys.type("S\r\r");
  h.keys.press(kEsc);
  EXPECT_FALSE(h.run("KV6C"));
  ASSERT_TRUE(h.onMainMenu());
  EXPECT_EQ(h.session.periodCount, 400);

  // Launch the saved project again without a change: the calendar is not rebuilt.
  h.session.projectCalendar[1] = 777;
  h.keys.type("4\r1\r\r");
  h.keys.press(kEsc);
  EXPECT_FALSE(h.run("KV6C"));
  ASSERT_TRUE(h.onMainMenu());
  EXPECT_EQ(h.session.projectCalendar[1], 777);
  EXPECT_EQ(h.session.newProject, "");

  // Weeks instead of days: rebuilt.
  h.keys.type("4\r1\r");
  h.tabs(5);
  h.keys.type("W\r");
  EXPECT_FALSE(h.run("KV6C"));
  EXPECT_EQ(h.running, "KV6S");
  EXPECT_EQ(h.session.periodCount, 300);
  EXPECT_NE(h.session.projectCalendar[1], 777);
  EXPECT_EQ(h.session.calendarKey, "122286CALENDARW");
  EXPECT_EQ(h.session.definitionChanged, 1);
}

}  // namespace
}  // namespace kv6

// Project definition and the scheduler launch: defaults, reading definitions of both releases,
// the calendar rebuild rule, the resource list, and the failure paths.
#include <gtest/gtest.h>

#include <optional>

#include <string>

#include "common/calendar.h"
#include "tests/menu/menu_fixture.h"

namespace kv6 {
namespace {

using test::MenuHarness;
using test::StandInRegistry;
using test::kTab;

std::string definitionFile(const std::string& release, const std::string& calendar,
                           const std::string& resources, const std::string& scale = "W") {
  std::string out = "\"PROJECT\"\r\n\"" + release + "\",\"SITE\"\r\n\"Bridge\"\r\n\"Kim\"\r\n"
                    "\"030287\"\r\n\"" + calendar + "\"\r\n\"" + resources + "\"\r\n\"" +
                    scale + "\"\r\n";
  if (release != "1.0") out += "\"N\"\r\n\"QUICK\"\r\n\" 12\"\r\n\" 40\"\r\n";
  return out;
}

// A resource file in the older layout: the marker "$", then 30 entries.
std::string olderResourceFile() {
  std::string out = "\"RESOURCE\"\r\n\"$\"\r\n\"WELD\",\"Welder\",\"35\"\r\n";
  for (int i = 2; i <= 30; ++i) out += "\"\",\"\",\"\"\r\n";
  return out;
}

struct AtProjects : MenuHarness {
  AtProjects() {
    install("B/CALENDAR.KVC", "B:CALENDAR.KVC");
    install("B/RESOURCE.KVR", "B:RESOURCE.KVR");
    returnToMenu();
  }
  // Runs until the scheduler would start; the scheduler is a stand-in that only records it.
  bool runToScheduler() {
    StandInRegistry stops({"KV6S"});
    run("KV6C", stops.registry());
    return stops.reached == std::vector<std::string>{"KV6S"};
  }
};

TEST(ProjectDefinition, NewProjectShowsTheDefaults) {
  AtProjects h;
  h.keys.type("4\rnew one\r");  // lower case shows as upper case; the blank is dropped
  EXPECT_FALSE(h.run("KV6C"));
  EXPECT_EQ(h.at(2, 30, 20), " PROJECT DEFINITION ");
  EXPECT_EQ(h.at(4, 3, 21), " File Name: B:NEWONE ");
  EXPECT_EQ(h.at(9, 25, 6), "122286");  // today
  EXPECT_EQ(h.at(11, 25, 10), "CALENDAR  ");
  EXPECT_EQ(h.at(12, 25, 10), "RESOURCE  ");
  EXPECT_EQ(h.at(14, 34, 1), "D");
  EXPECT_EQ(h.at(16, 34, 1), "Y");
  EXPECT_EQ(h.at(18, 25, 10), std::string(10, ' '));
  EXPECT_EQ(h.at(14, 40, 27), " D=Days, W=Weeks, M=Months ");
  EXPECT_EQ(h.session.newProject, "Y");
  EXPECT_EQ(h.session.projectFile, "B:NEWONE.KVP");
}

// A new project starts today: the status date folded into the 1980s, at its edges.
TEST(ProjectDefinition, ANewProjectStartsOnTheStatusDate) {
  struct Case {
    const char* statusDate;
    const char* shown;
  } cases[] = {
      {"2028-02-29", "022988"},
      {"2032-02-29", "022882"},  // 1982 has no 29 February
      {"2030-12-31T23:59", "123180"},
      {"2029-01-01", "010189"},
  };
  for (const auto& c : cases) {
    bool timeGiven = false;
    std::optional<DateTime> status = parseStatusDate(c.statusDate, &timeGiven);
    ASSERT_TRUE(status) << c.statusDate;
    AtProjects h;
    h.clock.set(StatusDateClock(*status, timeGiven, [] { return 0LL; }).now());
    h.keys.type("4\rnew one\r");
    EXPECT_FALSE(h.run("KV6C"));
    EXPECT_EQ(h.at(9, 25, 6), c.shown) << c.statusDate;
  }
}

TEST(ProjectDefinition, LaunchOfANewProjectBuildsTheCalendarAndReadsTheResources) {
  AtProjects h;
  h.session.calendarStale = 1;  // as after a cold start
  h.keys.type("4\rNEWONE\r\r");
  ASSERT_TRUE(h.runToScheduler());
  const SessionState& s = h.session;
  EXPECT_EQ(s.newProject, "Y");
  EXPECT_EQ(s.definitionChanged, 0);  // nothing typed on the form
  EXPECT_EQ(s.startDate, "122286");
  EXPECT_EQ(s.calendarFile, "CALENDAR");
  EXPECT_EQ(s.timeScale, "D");
  EXPECT_EQ(s.calendarKey, "122286CALENDARD");
  EXPECT_EQ(s.calendarStale, 0);
  EXPECT_EQ(s.periodCount, 400);
  EXPECT_EQ(s.projectCalendar[1], dateCode(12, 22, 86));  // a Monday
  EXPECT_EQ(s.projectCalendar[4], dateCode(12, 25, 86));  // the holidays are those of 1987
  EXPECT_EQ(s.projectCalendar[8], dateCode(12, 31, 86));
  EXPECT_EQ(s.projectCalendar[9], dateCode(1, 2, 87));  // 1 January 1987 is a holiday
  EXPECT_EQ(s.resourceCodes[1], "CARP");
  EXPECT_EQ(s.resourceCosts[1], "280");
  EXPECT_EQ(h.at(12, 5, 23), " Reading Resource File ");
}

TEST(ProjectDefinition, CalendarIsRebuiltOnlyWhenItsKeyChangesOrItIsStale) {
  struct Case {
    const char* keysOnForm;  // typed on the definition form before RETURN
    int16_t stale;
    bool rebuilt;
  };
  for (Case c : {Case{"", 0, false}, Case{"", 1, true}, Case{"W", 0, true}}) {
    AtProjects h;
    SessionState& s = h.session;
    s.calendarKey = "122286CALENDARD";  // as the last launch of this project left it
    s.calendarStale = c.stale;
    s.projectCalendar[1] = 777;  // a rebuild overwrites this
    h.keys.type("4\rNEWONE\r");
    if (*c.keysOnForm) {
      for (int k = 0; k < 5; ++k) h.keys.press(kTab);
      h.keys.type(c.keysOnForm);
    }
    h.keys.type("\r");
    ASSERT_TRUE(h.runToScheduler()) << c.keysOnForm;
    EXPECT_EQ(s.projectCalendar[1] != 777, c.rebuilt) << c.keysOnForm << c.stale;
    EXPECT_EQ(s.calendarStale, 0);
    EXPECT_EQ(s.calendarKey, std::string("122286CALENDAR") + (*c.keysOnForm ? "W" : "D"));
    if (*c.keysOnForm) {
      EXPECT_EQ(s.periodCount, 300);
      EXPECT_EQ(s.definitionChanged, 1);
    }
  }
}

// A calendar whose week has fewer work days than the build needs (none at all, or a scale the
// build cannot fill) must not leave the dates of the project launched before it in the periods
// it could not build: those periods have no date.
TEST(ProjectDefinition, RebuildLeavesNoDatesOfAnEarlierCalendarBehind) {
  struct Case {
    const char* what;
    const char* workDays;
    int builtPeriods;  // periods the new calendar fills
  } cases[] = {
      {"no work days at all", "\"N\",\"N\",\"N\",\"N\",\"N\",\"N\",\"N\"", 0},
      {"Monday to Friday fills every period", "\"W\",\"W\",\"W\",\"W\",\"W\",\"N\",\"N\"", 400},
  };
  for (const auto& c : cases) {
    AtProjects h;
    std::string calendar = "\"CALENDAR\"\r\n\"2.0\",\"SITE\"\r\n" + std::string(c.workDays) + "\r\n";
    for (int i = 0; i < 28; ++i) calendar += "\"\"\r\n";
    h.putFile("B:IDLE.KVC", calendar);
    SessionState& s = h.session;
    s.calendarStale = 1;
    for (int k = 1; k <= 400; ++k) s.projectCalendar[static_cast<std::size_t>(k)] = 1016;  // another project's
    h.keys.type("4\rNEWONE\r");
    for (int k = 0; k < 3; ++k) h.keys.press(kTab);
    h.keys.type("IDLE      \r");
    ASSERT_TRUE(h.runToScheduler()) << c.what;
    int dated = 0, stale = 0;
    for (int k = 1; k <= s.periodCount; ++k) {
      if (s.projectCalendar[static_cast<std::size_t>(k)] != 0) ++dated;
      if (s.projectCalendar[static_cast<std::size_t>(k)] == 1016) ++stale;
    }
    EXPECT_EQ(dated, c.builtPeriods) << c.what;
    EXPECT_EQ(stale, 0) << c.what;
  }
}

TEST(ProjectDefinition, NoRebuildNeedsNoCalendarFile) {
  AtProjects h;
  h.keys.type("4\rNEWONE\r\r");
  h.session.calendarStale = 1;
  ASSERT_TRUE(h.runToScheduler());
  // Second launch of the same project: the calendar file is not even read.
  h.disk.remove("B:CALENDAR.KVC");
  h.returnToMenu();
  h.keys.type("4\rNEWONE\r\r");
  EXPECT_TRUE(h.runToScheduler());
}

// The calendar file behind the project's calendar name changed in the same session without
// being saved on the calendar screen: the next launch reads it again, although the key (start
// date, calendar name, time scale) is the same.
TEST(ProjectDefinition, ACalendarNameThatNowMeansAnotherFileRebuildsTheCalendar) {
  // Another calendar: Monday is no work day, so the project of Monday 12/22/86 starts 12/23/86.
  const std::string mondayOff =
      "\"CALENDAR\"\r\n\"2.0\",\"SITE\"\r\n\"N\",\"W\",\"W\",\"W\",\"W\",\"N\",\"N\"\r\n" +
      [] {
        std::string h;
        for (int k = 1; k <= 28; ++k) h += "\"\"\r\n";
        return h;
      }();
  struct Case {
    const char* what;
    const char* keys;  // from the main menu back to the main menu
    bool calendarGone;
    bool configurationNamesDriveC = false;  // CONFIG.KV6 changed behind the session's back
  };
  const Case cases[] = {
      {"another calendar copied over it", "6\r1D\rCALENDAR\r1C\rOTHER\tCALENDAR\r\x1b", false},
      {"another calendar renamed to its name", "6\r1D\rCALENDAR\r1R\rOTHER\tCALENDAR\r\x1b",
       false},
      {"it deleted", "6\r1D\rCALENDAR\r\x1b", true},
      {"another data drive", "1\r\t\tC\r", false},
      {"another data drive read from the configuration file", "", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AtProjects h;
    h.putFile("B:OTHER.KVC", mondayOff);
    h.putFile("C:CALENDAR.KVC", mondayOff);
    h.install("B/RESOURCE.KVR", "C:RESOURCE.KVR");
    h.session.calendarStale = 1;  // as after a cold start
    h.keys.type("4\rNEWONE\r\r");
    ASSERT_TRUE(h.runToScheduler());
    ASSERT_EQ(h.session.projectCalendar[1], dateCode(12, 22, 86));

    if (c.configurationNamesDriveC) {
      std::string config = h.readFile("CONFIG.KV6");
      const std::size_t drive = config.find("\"B\"\r\n");
      ASSERT_NE(drive, std::string::npos);
      config.replace(drive, 3, "\"C\"");
      h.putFile("CONFIG.KV6", config);
    }
    h.returnToMenu();
    h.keys.type(c.keys);
    h.keys.type("4\rNEWONE\r\r");
    if (c.calendarGone) {
      EXPECT_FALSE(h.runToScheduler());
      EXPECT_EQ(h.running, "KV6E");
      EXPECT_EQ(h.session.missingFile, "B:CALENDAR.KVC");
      continue;
    }
    ASSERT_TRUE(h.runToScheduler()) << h.screenText();
    EXPECT_EQ(h.session.calendarStale, 0);
    EXPECT_EQ(h.session.projectCalendar[1], dateCode(12, 23, 86));
  }
}

TEST(ProjectDefinition, Release2DefinitionIsShownAndStored) {
  AtProjects h;
  h.putFile("B:BRIDGE.KVP", definitionFile("2.0", "CALENDAR", "RESOURCE"));
  h.keys.type("4\r1\r");
  EXPECT_FALSE(h.run("KV6C"));
  EXPECT_EQ(h.at(7, 25, 6), "Bridge");
  EXPECT_EQ(h.at(9, 25, 6), "030287");
  EXPECT_EQ(h.at(14, 34, 1), "W");
  EXPECT_EQ(h.at(16, 34, 1), "N");
  EXPECT_EQ(h.at(18, 25, 5), "QUICK");
  const SessionState& s = h.session;
  EXPECT_EQ(s.newProject, "");
  EXPECT_EQ(s.projectVersion, "2.0");
  EXPECT_EQ(s.projectLength, " 12");
  EXPECT_EQ(s.percentComplete, " 40");
  EXPECT_EQ(s.projectFile, "B:BRIDGE.KVP");
}

TEST(ProjectDefinition, Release1DefinitionComputesTheCriticalPathAndHasNoQuickPrint) {
  AtProjects h;
  h.putFile("B:OLDBRIDG.KVP", definitionFile("1.0", "CALENDAR", "RESOURCE"));
  h.keys.type("4\rOLDBRIDG\r");
  EXPECT_FALSE(h.run("KV6C"));
  EXPECT_EQ(h.at(16, 34, 1), "Y");
  EXPECT_EQ(h.at(18, 25, 10), std::string(10, ' '));
  EXPECT_EQ(h.session.projectVersion, "1.0");
  EXPECT_EQ(h.session.newProject, "");
}

TEST(ProjectDefinition, WrongTypeWordRingsAndKeepsTheDefaults) {
  AtProjects h;
  h.putFile("B:ODD.KVP", "\"CALENDAR\"\r\n\"2.0\",\"X\"\r\n\"Not a project\"\r\n");
  h.keys.type("4\rODD\r");
  EXPECT_FALSE(h.run("KV6C"));
  EXPECT_EQ(h.display.bells(), 1u);
  EXPECT_EQ(h.at(7, 25, 13), std::string(13, ' '));
  EXPECT_EQ(h.at(11, 25, 8), "CALENDAR");
  EXPECT_EQ(h.session.newProject, "");
}

// A calendar or resource file the definition names but the disk lacks: the error screen
// names the missing file with its full path.
TEST(ProjectDefinition, MissingCalendarOrResourceFileGoesToTheErrorScreenWithItsPath) {
  struct Case {
    const char* what;
    int calendarStale;
    const char* calendar;
    const char* resource;
    const char* missing;
  };
  const Case cases[] = {
      // The untouched calendar name is only tested at launch.
      {"calendar", 1, "NOCAL", "RESOURCE", "B:NOCAL.KVC"},
      {"resource on another drive", 0, "CALENDAR", "C:STAFF", "C:STAFF.KVR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AtProjects h;
    h.session.calendarStale = static_cast<int16_t>(c.calendarStale);
    h.putFile("B:BRIDGE.KVP", definitionFile("2.0", c.calendar, c.resource));
    h.keys.type("4\rBRIDGE\r\r");
    EXPECT_FALSE(h.run("KV6C"));
    EXPECT_EQ(h.running, "KV6E");
    EXPECT_EQ(h.session.missingFile, c.missing);
    EXPECT_NE(h.screenText().find(c.missing), std::string::npos);
  }
}

// A calendar or resource file of another kind (its first item is not its type word) is not
// read as one without a word: the launch names it with message 62 and waits for a key. The
// calendar's defaults (Monday to Friday, no holidays) stand in for it, as on the calendar
// screen and in the print program, instead of a calendar of no work days and no dates.
TEST(ProjectDefinition, AFileOfAnotherKindIsNamedAtTheLaunchAndItsDefaultsStandIn) {
  struct Case {
    const char* what;
    const char* path;
  };
  for (Case c : {Case{"calendar", "B:CALENDAR.KVC"}, Case{"resource list", "B:RESOURCE.KVR"}}) {
    SCOPED_TRACE(c.what);
    // `key`: the key that goes on after the message ("" to stop while it is shown).
    auto launch = [&](AtProjects& h, const char* key) {
      h.putFile(c.path, "\"PROFILE\"\r\n\"2.0\",\"SITE\"\r\n");
      h.session.calendarStale = 1;  // as after a cold start
      h.keys.type(std::string("4\rNEWONE\r\r") + key);
    };
    {
      AtProjects h;
      launch(h, "");
      EXPECT_FALSE(h.run("KV6C"));  // waits for the key
      EXPECT_EQ(h.running, "KV6C");
      EXPECT_EQ(h.messageLine(),
                std::string("WARNING-062  FILE NOT READ, THE DEFAULTS STAND IN FOR IT: ") + c.path);
    }
    AtProjects h;
    launch(h, "x");
    ASSERT_TRUE(h.runToScheduler());
    const SessionState& s = h.session;
    EXPECT_EQ(s.periodCount, 400);
    if (std::string(c.what) == "calendar") {
      EXPECT_EQ(s.projectCalendar[1], dateCode(12, 22, 86));  // a Monday
      EXPECT_EQ(s.projectCalendar[4], dateCode(12, 25, 86));  // no holidays
      EXPECT_EQ(s.projectCalendar[5], dateCode(12, 26, 86));
      EXPECT_EQ(s.projectCalendar[6], dateCode(12, 29, 86));  // the weekend is off
      EXPECT_EQ(s.resourceCodes[1], "CARP");
    } else {
      EXPECT_EQ(s.projectCalendar[9], dateCode(1, 2, 87));  // the file's holidays
      for (int i = 1; i <= kMaxResources; ++i) EXPECT_EQ(s.resourceCodes[i], "") << i;
    }
  }
}

TEST(ProjectDefinition, OlderResourceFileShowsTheNotConvertedNotice) {
  AtProjects h;
  h.putFile("B:OLDRES.KVR", olderResourceFile());
  h.putFile("B:BRIDGE.KVP", definitionFile("2.0", "CALENDAR", "OLDRES"));
  h.keys.type("4\rBRIDGE\r\r");
  EXPECT_FALSE(h.run("KV6C"));
  EXPECT_EQ(h.at(10, 10, 46), " ERROR  File  OLDRES  Has Not Been Converted. ");
  EXPECT_EQ(h.at(18, 15, 33), " Press Any Key To Return To Menu ");
  EXPECT_EQ(h.session.missingFile, "OLDRES");

}

TEST(ProjectDefinition, KeyAfterTheNoticeStartsTheMainMenuProgramAgain) {
  AtProjects h;
  h.putFile("B:OLDRES.KVR", olderResourceFile());
  h.putFile("B:BRIDGE.KVP", definitionFile("2.0", "CALENDAR", "OLDRES"));
  h.keys.type("4\rBRIDGE\r\rx");
  EXPECT_FALSE(h.run("KV6C"));
  // The notice left no "E" at row 25, column 2, so the title screen shows again.
  EXPECT_EQ(h.running, "KV6C");
  EXPECT_EQ(h.at(23, 45, 28), "PRESS ANY KEY TO CONTINUE...");
}

TEST(ProjectDefinition, OlderResourceFileLaunchesOnceSavedByTheResourceDefinition) {
  AtProjects h;
  h.putFile("B:OLDRES.KVR", olderResourceFile());
  h.putFile("B:BRIDGE.KVP", definitionFile("2.0", "CALENDAR", "OLDRES"));
  h.keys.type("3\rOLDRES\r\r");    // open and save: converted
  h.keys.type("4\rBRIDGE\r\r");  // launch
  ASSERT_TRUE(h.runToScheduler());
  EXPECT_EQ(h.session.resourceCodes[1], "WELD");
  EXPECT_EQ(h.session.resourceCosts[1], "35");
}

// Blanks typed into the file names of the form are not part of the names: the calendar,
// resource list and quick-print report are found and kept under the names without them.
TEST(ProjectDefinition, FileNamesTypedWithBlanksAreUsedWithoutThem) {
  AtProjects h;
  h.install("B/CALENDAR.KVC", "B:MYCAL.KVC");
  h.putReportToFile("B:HOUSE.TXT");  // B:QUICK.KVS
  h.session.calendarStale = 1;
  h.keys.type("4\rNEWONE\r");
  h.tabs(3);
  h.keys.type("my cal    ");  // fills the field: on to the resource file name
  h.keys.type("RE SOURCE ");
  h.tabs(2);
  h.keys.type(" QU ICK\r");
  ASSERT_TRUE(h.runToScheduler()) << h.screenText();
  EXPECT_EQ(h.session.calendarFile, "MYCAL");
  EXPECT_EQ(h.session.resourceFile, "RESOURCE");
  EXPECT_EQ(h.session.quickPrintReport, "QUICK");
  EXPECT_EQ(h.session.resourceCodes[1], "CARP");
  EXPECT_EQ(h.session.projectCalendar[1], dateCode(12, 22, 86));
}

TEST(ProjectDefinition, EscapeOnTheFormReturnsToTheMenu) {
  AtProjects h;
  h.keys.type("4\rNEWONE\r");
  h.keys.press(Key::chr(27));
  EXPECT_FALSE(h.run("KV6C"));
  EXPECT_EQ(h.at(2, 34, 11), " MAIN MENU ");
  EXPECT_EQ(h.running, "KV6C");
}

}  // namespace
}  // namespace kv6

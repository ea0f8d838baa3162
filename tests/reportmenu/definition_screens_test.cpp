// The two report definition screens: what they show, what they refuse, and what they save.
#include <gtest/gtest.h>

#include "tests/reportmenu/report_menu_fixture.h"

namespace kv6::test {
namespace {

// Drives the report menu with typed keys and checks the screen left behind or the definition file
// on the fixture disk. Choice 2 asks for a name, RETURN then accepts screen 1 and a further RETURN
// accepts screen 2 and saves. The tests that expect run() to be true add a final ESC, which leaves
// the menu; where the keys run out on a screen, run() is false and that screen can be inspected.
// Files and disk faults have to be set up before run(). The sample definition below has values
// that differ from the defaults, so a lost value shows.
ReportDefinition storedDefinition() {
  ReportDefinition d;
  d.title = "Site plan";
  d.outputProfileName = "WIDE";
  d.printCostSummary = "Y";
  d.textFileName = "NOTE.TXT";
  d.printProjectStatistics = "Y";  // the three values that are not on the screens
  d.fromDatePeriod = "12";
  d.toDatePeriod = "48";
  d.fromTaskNumber = "5";
  d.columnItems[1] = "X";
  d.columnItems[19] = "X";
  d.criticalTasksOnly = "Y";
  d.firstSortItem = "6";
  d.lineSpacingCode = "2";
  return d;
}

TEST(DefinitionScreens, ChooserNamesTheDefinitions) {
  ReportMenuRun r;
  r.h.putFile("B:SITE.KVS", reportDefinitionText(storedDefinition(), "2.0", ""));
  // The keys stop before a name is typed, so the chooser is still on the screen when it is
  // checked.
  r.h.keys.type("2\r");
  EXPECT_FALSE(r.run());
  EXPECT_TRUE(r.shows(4, 3, " The Following REPORT DEFINITIONS Are Contained On The `B' Disk: "));
  EXPECT_TRUE(r.shows(7, 3, "  1 SITE     "));
}

TEST(DefinitionScreens, ScreenOneShowsTheFileValues) {
  ReportMenuRun r;
  r.h.putFile("B:SITE.KVS", reportDefinitionText(storedDefinition(), "2.0", ""));
  // The name is typed in lower case and must still find SITE.KVS.
  r.h.keys.type("2\rsite\r");
  EXPECT_FALSE(r.run());
  EXPECT_TRUE(r.shows(2, 26, " REPORT DEFINITION SCREEN 1 "));
  EXPECT_TRUE(r.shows(23, 5, " Make Any Desired Changes And Press RETURN "));
  EXPECT_TRUE(r.shows(4, 12, "           Title Of Report "));
  EXPECT_TRUE(r.shows(4, 40, "Site plan "));
  EXPECT_TRUE(r.shows(5, 40, "WIDE "));
  EXPECT_TRUE(r.shows(8, 40, "Y"));
  EXPECT_TRUE(r.shows(9, 40, "NOTE.TXT"));
  EXPECT_TRUE(r.shows(12, 40, "5  "));
  // The values that are not on the screen leave their rows empty.
  for (int row : {10, 14, 15}) EXPECT_TRUE(r.shows(row, 1, std::string(79, ' '))) << row;
}

TEST(DefinitionScreens, ReturnTwiceOnANewNameCreatesTheFileWithAllDefaults) {
  ReportMenuRun r;
  // The first RETURN ends the name and the other two accept the two screens unchanged.
  r.h.keys.type("2\rnew\r\r\r");
  r.h.keys.type(kEsc);
  ASSERT_TRUE(r.run());
  EXPECT_EQ(r.h.readFile("B:NEW.KVS"), reportDefinitionText(ReportDefinition{}, "2.0", "TEST SITE"));
  const auto lines = r.linesOf("B:NEW.KVS");
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[2], "\"\",\"\",\"Y\",\"N\",\"N\",\"N\",\"000\",\"999\",\"0\",\"999\"");
  EXPECT_EQ(lines[5], "\"N\",\"N\",\"\",\"\",\"\",\"1\",\"\",\"\"");
}

TEST(DefinitionScreens, UnchangedDefinitionIsWrittenBackWithTheValuesOffTheScreens) {
  ReportMenuRun r;
  r.h.putFile("B:SITE.KVS", reportDefinitionText(storedDefinition(), "2.0", "OLD SITE"));
  // Statistics and the two date periods cannot be seen or typed on the screens, so saving has to
  // carry them over from the file that was read.
  r.h.keys.type("2\rsite\r\r\r");
  r.h.keys.type(kEsc);
  ASSERT_TRUE(r.run());
  ReportDefinition back;
  ASSERT_TRUE(parseReportDefinition(r.h.readFile("B:SITE.KVS"), back));
  ReportDefinition expected = storedDefinition();
  // The sample leaves the release unset, while parsing fills it from the second line of the file,
  // so it is set here before the two are compared.
  expected.release = "2.0";
  EXPECT_EQ(back, expected);
  EXPECT_EQ(r.linesOf("B:SITE.KVS")[1], "\"2.0\",\"TEST SITE\"");  // rewritten, not left alone
}

TEST(DefinitionScreens, ChangesOnBothScreensAreSaved) {
  ReportMenuRun r;
  // Screen 1: a lower-case title stays lower case. Screen 2: column items 1 and 2, and
  // (via Shift+Tab from field 1 to the last field) new page item 4.
  r.h.keys.type("2\rnew\rWeekly\r");
  // A mark moves the cursor on by itself, so the two letters fill items 1 and 2 and leave it in
  // field 3.
  r.h.keys.type("xx");
  // Home is needed first: Shift+Tab from field 3 would go to field 2 and not wrap round to the
  // last field.
  r.h.keys.press(Key::ext(scan::Home));
  r.h.keys.press(Key::ext(scan::ShiftTab));
  r.h.keys.type("4\r");
  r.h.keys.type(kEsc);
  ASSERT_TRUE(r.run());
  ReportDefinition back;
  ASSERT_TRUE(parseReportDefinition(r.h.readFile("B:NEW.KVS"), back));
  EXPECT_EQ(back.title, "Weekly");
  EXPECT_EQ(back.columnItems[1], "X");
  EXPECT_EQ(back.columnItems[2], "X");
  EXPECT_EQ(back.columnItems[3], "");
  EXPECT_EQ(back.newPageItem, "4");
}

TEST(DefinitionScreens, EscapeOnEitherScreenLeavesTheFileAsItWas) {
  // The heading says OLD SITE while a save writes TEST SITE, so the comparison also catches a save
  // that changed no value.
  const std::string before = reportDefinitionText(storedDefinition(), "2.0", "OLD SITE");
  struct Case {
    const char* what;
    const char* keys;
  };
  // ESC ends each literal because a hex escape takes in the hex digits that follow it. The x in
  // the last case marks column item 1 on screen 2.
  const Case cases[] = {
      {"ESC on screen 1 after a change", "2\rsite\rChanged\x1b"},
      {"ESC on screen 2 after changes on screen 1", "2\rsite\rChanged\r\x1b"},
      {"ESC on screen 2 after changes on both", "2\rsite\rChanged\rx\x1b"},
  };
  for (const Case& c : cases) {
    ReportMenuRun r;
    r.h.putFile("B:SITE.KVS", before);
    r.h.keys.type(c.keys);
    EXPECT_FALSE(r.run()) << c.what;
    EXPECT_TRUE(r.shows(2, 34, " REPORT MENU ")) << c.what;
    EXPECT_EQ(r.h.readFile("B:SITE.KVS"), before) << c.what;
  }
  // With a new name, ESC on screen 2 must not leave a file behind, although screen 1 was already
  // accepted.
  ReportMenuRun fresh;
  fresh.h.keys.type("2\rnew\r\r\x1b");
  EXPECT_FALSE(fresh.run());
  EXPECT_FALSE(fresh.h.hasFile("B:NEW.KVS"));
}

TEST(DefinitionScreens, SortItemsAboveNineteenAreRefusedWithMessageOne) {
  struct Case {
    const char* typed;
    bool refused;
  };
  // The limits are tested on both sides: 19 is accepted and 20 refused. Both 0 and an empty field
  // are valid and are stored as typed, and a letter is refused like a number that is too large.
  const Case cases[] = {{"20", true}, {"99", true}, {"A", true}, {"19", false}, {"0", false},
                        {"", false}};
  for (const Case& c : cases) {
    ReportMenuRun r;
    // Screen 2 starts in field 1; Shift+Tab goes back round through fields 26, 25, 24 and 23
    // to the first sort field, 22.
    r.h.keys.type("2\rnew\r\r");
    for (int i = 0; i < 5; ++i) r.h.keys.press(Key::ext(scan::ShiftTab));
    r.h.keys.type(c.typed);
    r.h.keys.type("\r");
    r.h.keys.type(kEsc);  // leaves screen 2 when RETURN was refused; else leaves the menu
    // After a refusal the ESC is used up by screen 2, the keys run out at the menu and the result
    // is false. After a save the same ESC leaves the menu and the result is true.
    const bool finished = r.run();
    if (c.refused) {
      EXPECT_FALSE(finished) << c.typed;
      EXPECT_FALSE(r.h.hasFile("B:NEW.KVS")) << c.typed;
    } else {
      ASSERT_TRUE(finished) << c.typed;
      ReportDefinition back;
      ASSERT_TRUE(parseReportDefinition(r.h.readFile("B:NEW.KVS"), back)) << c.typed;
      EXPECT_EQ(back.firstSortItem, c.typed);
    }
  }
}

TEST(DefinitionScreens, SortItemTwentyShowsMessageOne) {
  ReportMenuRun r;
  r.h.keys.type("2\rnew\r\r");
  for (int i = 0; i < 5; ++i) r.h.keys.press(Key::ext(scan::ShiftTab));
  // No ESC follows, so the refused screen and its message are still there to be checked.
  r.h.keys.type("20\r");
  EXPECT_FALSE(r.run());
  EXPECT_TRUE(r.shows(2, 26, " REPORT DEFINITION SCREEN 2 "));
  EXPECT_TRUE(r.shows(24, 2, "MESSAGE-001"));
}

TEST(DefinitionScreens, ReleaseOneDefinitionGetsItsTextFileItem) {
  ReportMenuRun r;
  ReportDefinition old = storedDefinition();
  // The old form has no place for a text file name, so the sample must not have one either.
  old.textFileName = "";
  r.h.putFile("B:OLD.KVS", reportDefinitionText(old, "1.0", "OLD"));
  // Confirms that the starting file really has seven items on its last line; otherwise the eight
  // found after saving would prove nothing.
  ASSERT_EQ(r.linesOf("B:OLD.KVS")[5], "\"N\",\"Y\",\"6\",\"\",\"\",\"2\",\"\"");
  r.h.keys.type("2\rold\r\r\r");
  r.h.keys.type(kEsc);
  ASSERT_TRUE(r.run());
  const auto lines = r.linesOf("B:OLD.KVS");
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[5], "\"N\",\"Y\",\"6\",\"\",\"\",\"2\",\"\",\"\"");
}

TEST(DefinitionScreens, ADefinitionThatCouldNotBeReadIsNeverReplacedByTheDefaults) {
  // Drive not ready while reading the chosen definition; ESC gives the read up at the
  // disk-error dialogue. Showing the defaults now would let RETURN, RETURN overwrite the file.
  const std::string before = reportDefinitionText(storedDefinition(), "2.0", "OLD SITE");
  ReportMenuRun r;
  r.h.putFile("B:SITE.KVS", before);
  // The fault strikes the first read and not the next, which is what lets the retry in the second
  // half succeed.
  r.h.disk.failAt(DiskOp::Read, 1, err::diskNotReady);
  r.h.keys.type("2\rsite\r");
  r.h.keys.type(kEsc);     // at the dialogue
  r.h.keys.type("\r\r");  // would finish both screens
  EXPECT_FALSE(r.run());
  EXPECT_TRUE(r.shows(2, 34, " REPORT MENU "));
  EXPECT_EQ(r.h.readFile("B:SITE.KVS"), before);

  // RETURN at the dialogue reads the file again and its values are shown.
  ReportMenuRun retried;
  retried.h.putFile("B:SITE.KVS", before);
  retried.h.disk.failAt(DiskOp::Read, 1, err::diskNotReady);
  // The last RETURN answers the disk-error dialogue; the one before it ends the name.
  retried.h.keys.type("2\rsite\r\r");
  EXPECT_FALSE(retried.run());
  EXPECT_TRUE(retried.shows(2, 26, " REPORT DEFINITION SCREEN 1 "));
  EXPECT_TRUE(retried.shows(4, 40, "Site plan "));
}

TEST(DefinitionScreens, FileOfAnotherKindIsReplacedByTheDefaults) {
  ReportMenuRun r;
  // The file has the right extension but the type word of an output profile. Unlike a file that
  // could not be read, it is reported with a bell, the screens start from the defaults, and
  // accepting both screens overwrites it.
  r.h.putFile("B:ODD.KVS", outputProfileText(OutputProfile{}, "2.0", ""));
  const std::size_t bells = r.h.display.bells();
  r.h.keys.type("2\rodd\r\r\r");
  r.h.keys.type(kEsc);
  ASSERT_TRUE(r.run());
  EXPECT_GT(r.h.display.bells(), bells);
  EXPECT_EQ(r.h.readFile("B:ODD.KVS"), reportDefinitionText(ReportDefinition{}, "2.0", "TEST SITE"));
}

}  // namespace
}  // namespace kv6::test

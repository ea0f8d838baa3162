// Start of the main menu program: cold and warm starts, the title screen, the main menu's
// refusals, quitting and the hand-overs of the menu itself.
#include <gtest/gtest.h>

#include "common/frame.h"
#include "menu/title_screen.h"
#include "tests/menu/menu_fixture.h"

namespace kv6 {
namespace {

using test::Harness;
using test::MenuHarness;

struct Installed : MenuHarness {
  std::string messageLine() { return row(24); }
};

TEST(StartUp, BlankScreenShowsTheTitleAndMarksTheCalendarStale) {
  Installed h;
  EXPECT_FALSE(h.run("KV6C"));
  EXPECT_EQ(h.running, "KV6C");
  EXPECT_EQ(h.session.calendarStale, 1);
  EXPECT_EQ(h.row(13).substr(4, 20), "ADVANCED VELTRANE 6 ");
  EXPECT_EQ(h.row(13).substr(24, 25), "Project Management System");
  EXPECT_EQ(h.row(23).substr(44, 28), "PRESS ANY KEY TO CONTINUE...");
  // The product name blinks, in yellow with colours (the shipped display kind is "C").
  EXPECT_EQ(h.machine.screen.attrAt(13, 5), makeAttr(14 + 16, 0));
  // Full-block frame, and the logo drawn in full blocks from row 3, column 4.
  EXPECT_EQ(h.row(1).substr(1, 78), std::string(78, '\xDB'));
  EXPECT_EQ(h.row(12).substr(1, 2), "\xDB\xDB");
  EXPECT_EQ(h.row(12).substr(77, 2), "\xDB\xDB");
  EXPECT_EQ(h.row(24).substr(1, 78), std::string(78, '\xDB'));
  for (int k = 0; k < 9; ++k) {
    std::string logo(menu::titleLogo()[k]);
    for (char& c : logo)
      if (c == '#') c = '\xDB';
    EXPECT_EQ(h.row(3 + k).substr(3, logo.size()), logo) << "logo line " << k + 1;
    EXPECT_EQ(h.row(15 + k).substr(7, menu::titleNotice()[k].size()), menu::titleNotice()[k]);
  }
  // The session carries the configuration read at the start.
  EXPECT_EQ(h.session.companyName, "Example Company");
  EXPECT_EQ(h.session.timeScale, "D");
  EXPECT_EQ(h.session.dataDrive, "B");
}

TEST(StartUp, LogoAndNoticeStayInsideTheFrame) {
  int blockLines = 0;
  for (std::string_view line : menu::titleLogo()) {
    EXPECT_LE(line.size(), 74u) << line;
    EXPECT_EQ(line.find_first_not_of("# "), std::string_view::npos) << line;
    // Columns 4 and 77, next to the frame, stay blank so the letters do not run into it.
    EXPECT_TRUE(line.empty() || line.front() == ' ') << line;
    EXPECT_TRUE(line.size() < 74 || line.back() == ' ') << line;
    if (line.find('#') != std::string_view::npos) ++blockLines;
  }
  EXPECT_GE(blockLines, 5);
  for (std::string_view line : menu::titleNotice()) EXPECT_LE(line.size(), 70u) << line;
  // The last line shares row 23 with the prompt at column 45.
  EXPECT_LE(menu::titleNotice()[8].size(), 36u);
}

TEST(StartUp, AnyKeyScrollsTheTitleOffAndShowsTheMainMenu) {
  Installed h;
  h.keys.type("x");
  EXPECT_FALSE(h.run("KV6C"));
  EXPECT_EQ(h.shownRow(2).substr(33, 11), " MAIN MENU ");
  EXPECT_EQ(h.shownRow(9).substr(24, 31), " 4  Project Schedule           ");
  EXPECT_EQ(h.shownRow(14).substr(9, 16), " Enter Option: \x10");
  EXPECT_EQ(h.shownRow(25).substr(0, 12), " ESC=RETURN ");
  EXPECT_EQ(h.shownRow(1).substr(1, 10), "12-22-1986");
  // Nothing of the title is left on the page it was drawn on.
  EXPECT_EQ(h.machine.screen.page(0)[12][5].ch, ' ');
}

TEST(StartUp, TheLetterEAtRow25Column2MeansAReturnStraightToTheMenu) {
  Installed h;
  h.returnToMenu();
  EXPECT_FALSE(h.run("KV6C"));
  EXPECT_EQ(h.session.calendarStale, 0);
  EXPECT_EQ(h.shownRow(2).substr(33, 11), " MAIN MENU ");
}

TEST(StartUp, MissingConfigurationGoesToTheErrorScreen) {
  Harness h;
  h.install("MESSAGES.KV6");
  EXPECT_FALSE(h.run("KV6C"));
  EXPECT_EQ(h.running, "KV6E");
  EXPECT_EQ(h.session.missingFile, "CONFIG.KV6");
  EXPECT_EQ(h.session.errorNumbers[1], 53);
}

TEST(StartUp, BeepMarkerFileSilencesTheBell) {
  for (bool marker : {false, true}) {
    Installed h;
    if (marker) h.putFile("BEEP.KV6", "");
    h.returnToMenu();
    h.keys.type("7\r");
    EXPECT_FALSE(h.run("KV6C"));
    EXPECT_EQ(h.session.beepOn, marker ? 0 : 1) << marker;
    EXPECT_EQ(h.display.bells() > 0, !marker) << marker;
    EXPECT_NE(h.row(24).find("ERROR-001"), std::string::npos);
  }
}

TEST(MainMenu, OptionsOutside1To6AreRefusedWithMessage1) {
  for (const char* typed : {"", "0", "7"}) {
    Installed h;
    h.returnToMenu();
    h.keys.type(std::string(typed) + "\r");
    EXPECT_FALSE(h.run("KV6C"));
    EXPECT_NE(h.messageLine().find("ERROR-001"), std::string::npos) << typed;
    EXPECT_EQ(h.messageLine().substr(50, 2), "06") << typed;  // positions 50-51 of the text
    EXPECT_EQ(h.machine.screen.cursorRow(), 14) << typed;
    EXPECT_EQ(h.machine.screen.cursorCol(), 26) << typed;
  }
}

TEST(MainMenu, EscapeRedrawsTheMenu) {
  Installed h;
  h.returnToMenu();
  h.keys.type("7\r");
  h.keys.press(Key::chr(27));
  EXPECT_FALSE(h.run("KV6C"));
  EXPECT_EQ(h.shownRow(24), std::string(80, ' '));  // the message is gone with the old screen
  EXPECT_EQ(h.shownRow(2).substr(33, 11), " MAIN MENU ");
  EXPECT_EQ(h.running, "KV6C");
}

TEST(MainMenu, F10ReturnsToTheOperatingSystemWithTheScreenReset) {
  Installed h;
  h.returnToMenu();
  h.keys.pressExt(scan::F10);
  EXPECT_TRUE(h.run("KV6C"));
  EXPECT_EQ(h.running, "KV6C");
  const TextScreen& s = h.machine.screen;
  EXPECT_EQ(s.activePage(), 0);
  EXPECT_EQ(s.visiblePage(), 0);
  EXPECT_EQ(s.rowText(25), std::string(80, ' '));
  EXPECT_EQ(s.attrAt(1, 1), makeAttr(7, 0));
}

TEST(MainMenu, Option6OpensTheUtilityMenuAndEscapeComesBack) {
  for (bool escape : {false, true}) {
    Installed h;
    h.returnToMenu();
    h.keys.type("6\r");
    if (escape) h.keys.press(Key::chr(27));
    EXPECT_FALSE(h.run("KV6C"));
    EXPECT_EQ(h.row(2).substr(31, 14) == " UTILITY MENU ", !escape);
    EXPECT_EQ(h.row(2).substr(33, 11) == " MAIN MENU ", escape);
  }
}

TEST(MainMenu, Option5HandsOverToTheReportMenu) {
  Installed h;
  h.returnToMenu();
  h.keys.type("5\r");
  EXPECT_FALSE(h.run("KV6C"));
  EXPECT_EQ(h.running, "KV6R");
}

}  // namespace
}  // namespace kv6

namespace kv6 {
namespace {

TEST(MainMenu, F10InDemoModeGoesToTheDemoProgram) {
  test::Harness h;
  h.install("CONFIG.KV6");
  h.install("MESSAGES.KV6");
  h.machine.screen.putCell(25, 2, 'E', 0x70);
  h.session.demoScript = "SCRIPT1.FIL";
  h.session.demoColour = "N";
  h.session.demoSpeed = "500";
  h.script.open = true;
  h.script.name = "SCRIPT1.FIL";
  // F10, then option 1 (which must never be reached).
  h.script.content = "^D\r\n1\x8D\r\n";
  test::StandInRegistry stops({"KV6D"});
  h.run("KV6C", stops.registry());
  EXPECT_EQ(stops.reached, std::vector<std::string>{"KV6D"});
  EXPECT_EQ(h.row(2).substr(33, 11), " MAIN MENU ");
  EXPECT_FALSE(h.script.open);  // every file closed before the demo starts again
  EXPECT_EQ(h.session.displayMode, "M");  // the colour answer "N" overrides the file's "C"
}

}  // namespace
}  // namespace kv6

namespace kv6 {
namespace {

TEST(StartUp, ConfigurationOfTheWrongKindKeepsTheSessionsValuesButDriveB) {
  test::Harness h;
  h.install("MESSAGES.KV6");
  h.putFile("CONFIG.KV6", "\"CALENDAR\"\r\n\"2.0\",\"X\"\r\n\"Other\"\r\n\"M\"\r\n\"C\"\r\n");
  h.machine.screen.putCell(25, 2, 'E', 0x70);
  h.session.companyName = "Kept Ltd";
  h.session.dataDrive = "D";
  h.session.displayMode = "C";
  h.session.beepOn = 1;
  EXPECT_FALSE(h.run("KV6C"));
  EXPECT_EQ(h.running, "KV6C");
  EXPECT_EQ(h.session.companyName, "Kept Ltd");
  EXPECT_EQ(h.session.displayMode, "C");
  EXPECT_EQ(h.session.dataDrive, "B");
  // The bell of the wrong file, then the line that names it (a message rings as every one).
  EXPECT_EQ(h.display.bells(), 2u);
  EXPECT_EQ(h.row(2).substr(33, 11), " MAIN MENU ");
  EXPECT_EQ(h.row(24).substr(1, 70),
            "WARNING-062  FILE NOT READ, THE DEFAULTS STAND IN FOR IT: CONFIG.KV6  ");
}

}  // namespace
}  // namespace kv6

// The error screen: a missing file or the error log, any key, the log cleared, back to KV6C.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/error_trap.h"
#include "common/frame.h"
#include "errorscreen/error_screen_program.h"
#include "tests/support/harness.h"

namespace kv6 {
namespace {

// The package with the main menu replaced by a stand-in that records that it was reached.
struct ErrorScreenThenStop : test::StandInRegistry {
  ErrorScreenThenStop() : StandInRegistry({"KV6C"}) {}
  // The whole list is compared, so a second entry in reached makes this false as well.
  bool menuReached() const { return reached == std::vector<std::string>{"KV6C"}; }
};

TEST(ErrorScreen, NamesTheMissingFileAndAnyKeyReturnsToTheMainMenu) {
  test::Harness h;
  // A name in missingFile selects the missing-file screen; with an empty one the program shows the
  // error log.
  h.session.missingFile = "B:OFFICE.KVC";
  // Opened here only so that the last check has a script that must have been closed.
  h.script.open = true;
  h.keys.type("x");
  ErrorScreenThenStop programs;
  // The name is in lower case here and in capitals in the other tests; both must start the same
  // program.
  EXPECT_EQ(runPrograms(programs.registry(), "kv6e", h.ctx), "KV6C");
  EXPECT_TRUE(programs.menuReached());
  // Rows count from 1 but the text of a row from 0, so offset 9 is column 10. The 56 characters
  // include the blank at each end of the message.
  EXPECT_EQ(h.row(10).substr(9, 56), " ERROR  File  B:OFFICE.KVC  Could Not Be Found On Disk. ");
  EXPECT_EQ(h.row(18).substr(14, 33), " Press Any Key To Return To Menu ");
  // charAt counts columns from 1. A footer such as " ESC=RETURN " written at column 1 would have
  // its E in column 2.
  EXPECT_NE(h.machine.screen.charAt(25, 2), 'E') << "no footer: the main menu starts cold";
  EXPECT_EQ(h.session.missingFile, "B:OFFICE.KVC") << "the caller owns missingFile";
  EXPECT_FALSE(h.script.open) << "all files closed, the script included";
}

TEST(ErrorScreen, EveryKeyReturnsToTheMainMenu) {
  // Escape, Enter and two function keys: keys that other screens may give a meaning of their own
  // must all do the same here.
  for (Key key : {Key::chr(27), Key::chr(13), Key::ext(scan::F10), Key::ext(scan::F1)}) {
    // Character code times 1000 plus scan code tells in a failure which key was pressed.
    SCOPED_TRACE(static_cast<int>(key.ch) * 1000 + static_cast<int>(key.scan));
    test::Harness h;
    h.session.missingFile = "B:OFFICE.KVC";
    // The log is cleared on this road too, although the screen shown is the one for a missing
    // file.
    h.session.errorNumbers[1] = 53;
    h.keys.press(key);
    ErrorScreenThenStop programs;
    EXPECT_EQ(runPrograms(programs.registry(), "KV6E", h.ctx), "KV6C");
    EXPECT_TRUE(programs.menuReached()) << "not ended, not quit to the system";
    EXPECT_EQ(h.session.errorNumbers[1], 0);
  }
}

// The main menu cannot start without the configuration or the message file: returning to it
// would bring this screen back for ever, so for those (on the current drive, in any case)
// every key ends the package; any other missing file still returns to the menu.
TEST(ErrorScreen, AMissingStartUpFileIsLeftWithAnyKeyInsteadOfReturningToTheMenu) {
  struct Case {
    const char* missing;
    bool ends;
  };
  const Case cases[] = {{"CONFIG.KV6", true},   {"MESSAGES.KV6", true}, {"a:config.kv6", true},
                        {"A:MESSAGES.KV6", true}, {"B:CONFIG.KV6", false}, {"B:CALENDAR.KVC", false}};
  for (const Case& c : cases) {
    for (Key key : {Key::chr('x'), Key::chr(27), Key::chr('q'), Key::ext(scan::F10), Key::chr(13)}) {
      SCOPED_TRACE(std::string(c.missing) + " key " + std::to_string(key.ch * 1000 + key.scan));
      test::Harness h;
      h.session.missingFile = c.missing;
      h.session.errorNumbers[1] = 53;
      h.keys.press(key);
      ErrorScreenThenStop programs;
      const std::string last = runPrograms(programs.registry(), "KV6E", h.ctx);
      EXPECT_EQ(h.session.errorNumbers[1], 0);
      if (!c.ends) {
        EXPECT_TRUE(programs.menuReached());
        continue;
      }
      EXPECT_EQ(last, "KV6E") << "ended from the error screen";
      EXPECT_TRUE(programs.reached.empty()) << "the main menu was started again";
      EXPECT_EQ(h.row(10), std::string(80, ' ')) << "the screen is reset on leaving";
    }
  }
}

TEST(ErrorScreen, AMissingConfigurationSaysHowToSetTheFolderUpAndThatAKeyEnds) {
  test::Harness h;
  h.session.missingFile = "CONFIG.KV6";
  EXPECT_FALSE(h.run("KV6E")) << "waits for a key";
  EXPECT_EQ(h.row(10).substr(9, 54), " ERROR  File  CONFIG.KV6  Could Not Be Found On Disk. ");
  EXPECT_EQ(h.row(12).substr(17, 47), "Please Refer To APPENDIX B - NAMING CONVENTIONS");
  EXPECT_EQ(h.row(16).substr(17, 43), "This Folder Is Not Set Up: Run  kv6c --init");
  EXPECT_EQ(h.row(18).substr(14, 22), " Press Any Key To End ");
  EXPECT_EQ(h.row(18).find("Return To Menu"), std::string::npos);
}

TEST(ErrorScreen, AMissingFileNameOfAnyLengthStaysOnItsRow) {
  test::Harness h;
  h.session.missingFile = "B:" + std::string(3000, 'Q') + ".KVC";
  // No key is typed, so the run stops with the screen still up and returns false.
  EXPECT_FALSE(h.run("KV6E"));
  EXPECT_EQ(h.row(10).substr(9, 16), " ERROR  File  B:");
  // The name starts in column 24, which leaves 57 of its characters on the row. Column 80 must be
  // a Q and row 11 blank: the rest is cut off, not wrapped.
  EXPECT_EQ(h.row(10).back(), 'Q');
  EXPECT_EQ(h.row(11), std::string(80, ' '));
  EXPECT_EQ(h.row(12).substr(17, 47), "Please Refer To APPENDIX B - NAMING CONVENTIONS");
  EXPECT_EQ(h.row(18).substr(14, 33), " Press Any Key To Return To Menu ");
}

TEST(ErrorScreen, EmptyLogShowsTwentyRowsOfZeros) {
  test::Harness h;
  EXPECT_FALSE(h.run("KV6E")) << "waits for a key";
  EXPECT_EQ(h.row(1).substr(0, 72),
            "*ERROR*  AN UNEXPECTED CONDITION HAS OCCURRED WITHIN ADVANCED VELTRANE 6");
  // Entry i stands on row 3 + i, so the twenty entries fill rows 4 to 23.
  for (int i = 1; i <= 20; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(h.row(3 + i).substr(0, 17), " 0 " + std::string(11, ' ') + " 0 ");
  }
  // The prompt shares row 20 with entry 17, to the right of its numbers.
  EXPECT_EQ(h.row(20).substr(39, 36), "PRESS ANY KEY TO RETURN TO MAIN MENU");
}

TEST(ErrorScreen, ListsLoggedFailuresAndClearsTheLogOnlyAfterTheKey) {
  test::Harness h;
  // Slots 1 and 20 are the two ends of the log, and the negative number checks the place of the
  // sign.
  h.session.errorNumbers[1] = 61;
  h.session.errorLines[1] = 2300;
  h.session.errorNumbers[20] = -5;
  h.session.errorLines[20] = 7;
  EXPECT_FALSE(h.run("KV6E"));
  // A number takes a sign place, its digits and a blank, and the second number always starts at
  // offset 14: 4 characters and 10 blanks here, 3 and 11 for -5.
  EXPECT_EQ(h.row(4).substr(0, 20), " 61 " + std::string(10, ' ') + " 2300 ");
  EXPECT_EQ(h.row(23).substr(0, 17), "-5 " + std::string(11, ' ') + " 7 ");
  EXPECT_EQ(h.session.errorNumbers[1], 61) << "nothing cleared before the key";

  h.keys.type(" ");
  ErrorScreenThenStop programs;
  // The program starts afresh on the same session, so the log that the first run left uncleared is
  // what this run clears after the key.
  runPrograms(programs.registry(), "KV6E", h.ctx);
  EXPECT_TRUE(programs.menuReached());
  for (int i = 1; i <= 20; ++i) {
    EXPECT_EQ(h.session.errorNumbers[i], 0);
    EXPECT_EQ(h.session.errorLines[i], 0);
  }
}

TEST(ErrorScreen, BothScreensStartOnPageZeroInBrightWhiteOnBlack) {
  for (const char* missing : {"B:OFFICE.KVC", ""}) {
    SCOPED_TRACE(missing);
    test::Harness h;
    h.session.missingFile = missing;
    TextScreen& s = h.machine.screen;
    // Another program left page 1 shown, in its colours, with a footer.
    s.setActivePage(1);
    s.setVisiblePage(1);
    s.color(14, 1);
    s.setBorder(1);
    s.writeAt(25, 1, " ESC=RETURN ");
    EXPECT_FALSE(h.run("KV6E"));
    EXPECT_EQ(s.activePage(), 0);
    EXPECT_EQ(s.visiblePage(), 0);
    EXPECT_EQ(s.border(), 0);
    // All 2000 cells are checked, since a single one left in the earlier colours would show.
    // ASSERT_EQ stops at the first wrong cell.
    for (int r = 1; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c)
        ASSERT_EQ(s.attrAt(r, c), makeAttr(15, 0)) << r << "," << c;
    EXPECT_EQ(h.row(25), std::string(80, ' ')) << "cleared, and no footer of its own";
  }
}

// A program that traps one failed file operation after another, as the scheduler does.
struct FailingScheduler : Program {
  using Program::Program;
  void run() override {
    Runtime rt(context(), ProgramId::KV6S);
    startProgram(rt);
    // Thirty is more than the log holds. The twenty-first failure must leave for KV6E from inside
    // trapped, so quitToSystem is not reached.
    for (int i = 1; i <= 30; ++i) trapped(rt, 500 + i, [] { return err::fileNotFound; });
    quitToSystem();
  }
};

TEST(ErrorScreen, TheSchedulersTwentyFirstFailureShowsTheTwentyLoggedOnes) {
  test::Harness h;
  h.session.errorNumbers[3] = 99;  // left by an earlier program: overwritten
  // If this name survived, KV6E would show the missing-file screen instead of the log.
  h.session.missingFile = "B:OLD.KVT";
  ProgramRegistry programs;
  programs.add("KV6S", [](Context& c) { return std::make_unique<FailingScheduler>(c); });
  // The real error screen is registered, so one run goes from the scheduler on into KV6E and waits
  // there.
  programs.add("KV6E", makeErrorScreenProgram);
  EXPECT_FALSE(h.run("KV6S", programs));
  EXPECT_EQ(h.running, "KV6E");
  EXPECT_EQ(h.row(1).substr(0, 7), "*ERROR*") << "the trap cleared missingFile";
  for (int i = 1; i <= 20; ++i) {
    SCOPED_TRACE(i);
    const std::string line = std::to_string(500 + i);
    EXPECT_EQ(h.row(3 + i).substr(0, 19), " 53 " + std::string(10, ' ') + " " + line + " ");
  }
  EXPECT_EQ(h.row(24), std::string(80, ' ')) << "twenty entries, no more";
}

// The road a user takes: a project naming a calendar that is not on the disk, launched after
// a cold start; the error screen names the file; a key gives the main menu's title screen.
TEST(ErrorScreen, MissingCalendarOfALaunchedProjectAndBackToTheTitleScreen) {
  test::Harness h;
  h.install("CONFIG.KV6");
  h.install("MESSAGES.KV6");
  h.install("B/RESOURCE.KVR", "B:RESOURCE.KVR");
  h.install("B/CALENDAR.KVC", "B:CALENDAR.KVC");
  h.install("B/HOUSE.KVP", "B:BRIDGE.KVP");
  h.install("B/HOUSE.KVT", "B:BRIDGE.KVT");
  std::string definition = h.readFile("B:BRIDGE.KVP");
  const std::size_t at = definition.find("\"CALENDAR\"");
  // Without the quoted name in the definition, replace would throw for a position past the end.
  ASSERT_NE(at, std::string::npos);
  // The 10 characters are the eight letters and both quotes. No OFFICE.KVC was installed, so
  // launching the project has to fail on its calendar.
  h.putFile("B:BRIDGE.KVP", definition.replace(at, 10, "\"OFFICE\""));

  h.keys.type("x");            // the title screen of the cold start
  h.keys.type("4\rBRIDGE\r");  // project schedule, the project
  h.keys.type("\r");           // the definition as it stands: launch
  EXPECT_FALSE(h.run("KV6C"));
  EXPECT_EQ(h.running, "KV6E");
  EXPECT_EQ(h.row(10).substr(9, 56), " ERROR  File  B:OFFICE.KVC  Could Not Be Found On Disk. ");
  for (int r : {12, 13, 14})
    EXPECT_EQ(h.row(r).substr(9, 8), std::string(8, ' ')) << "the hint lines are indented";
  EXPECT_EQ(h.row(12).substr(17, 47), "Please Refer To APPENDIX B - NAMING CONVENTIONS");
  EXPECT_EQ(h.row(13).substr(17, 48), "To Determine The Type Of File Not Found And Then");
  EXPECT_EQ(h.row(14).substr(17, 46), "Correct The File Name And/Or Drive Designator.");

  h.keys.type("q");  // any key
  // The second run uses the session the first one left, so the error screen still has its file
  // name and only the key is new.
  EXPECT_FALSE(h.run("KV6E"));
  EXPECT_EQ(h.running, "KV6C");
  EXPECT_NE(h.screenText().find("PRESS ANY KEY TO CONTINUE"), std::string::npos)
      << "the main menu started cold: its title screen";
}

}  // namespace
}  // namespace kv6

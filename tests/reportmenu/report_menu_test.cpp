// KV6R's start, its report menu and the output profile screen, driven by keys.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "common/colours.h"
#include "tests/reportmenu/report_menu_fixture.h"

namespace kv6::test {
namespace {

TEST(ReportMenu, StartClearsQuickPrintAndShowsTheFourOptions) {
  ReportMenuRun r;
  // Set beforehand, so that the empty value after the run shows KV6R cleared it.
  r.h.session.quickPrintReport = "QUICK";
  EXPECT_FALSE(r.run());  // waits at the menu
  EXPECT_EQ(r.h.session.quickPrintReport, "");
  EXPECT_TRUE(r.shows(2, 34, " REPORT MENU "));
  EXPECT_TRUE(r.shows(6, 25, " 1  Output Profile Maintenance "));
  EXPECT_TRUE(r.shows(9, 25, " 4  Reprint Previous Report(s) "));
  EXPECT_TRUE(r.shows(13, 10, " Enter Option: "));
  EXPECT_TRUE(r.shows(15, 5, " Enter The Option You Wish To Perform And Press The RETURN Key "));
  EXPECT_TRUE(r.shows(25, 1, " ESC=RETURN "));
}

TEST(ReportMenu, EscapeReturnsToTheMainMenu) {
  ReportMenuRun r;
  r.h.keys.type(kEsc);
  ASSERT_TRUE(r.run());
  EXPECT_EQ(r.handedTo(), "KV6C");
}

TEST(ReportMenu, OptionFourHandsOverToPrintingAtOnce) {
  ReportMenuRun r;
  // Option 4 skips the three choices of option 3, so no transfer file is written on the way to
  // KV6P.
  r.h.keys.type("4\r");
  ASSERT_TRUE(r.run());
  EXPECT_EQ(r.handedTo(), "KV6P");
  EXPECT_FALSE(r.h.hasFile("XFER2.KV6"));
}

TEST(ReportMenu, EmptyAndZeroOptionsShowTheMenuAgain) {
  // Nothing typed, a zero, a backspace and a blank are all taken as no option. The ESC that
  // follows reaches KV6C only if the menu is waiting for keys again.
  for (const char* keys : {"\r", "0\r", "\b\r", " \r"}) {
    ReportMenuRun r;
    r.h.keys.type(keys);
    r.h.keys.type(kEsc);
    ASSERT_TRUE(r.run()) << keys;
    EXPECT_EQ(r.handedTo(), "KV6C") << keys;
  }
}

TEST(ReportMenu, OptionFiveIsRefusedWithMessageOne) {
  ReportMenuRun r;
  r.h.keys.type("5\r");
  // The refusal leaves the menu up and waiting, so the run ends for want of keys with message
  // record 1 in row 24.
  EXPECT_FALSE(r.run());
  EXPECT_TRUE(r.shows(24, 2, "MESSAGE-001"));
  EXPECT_TRUE(r.shows(2, 34, " REPORT MENU "));
}

TEST(ReportMenu, F10ReturnsToTheSystemWithTheScreenReset) {
  ReportMenuRun r;
  // Mode C gives the title the two colours the other way round from the reset screen, so the
  // attribute check below can tell them apart. In mode M both would be equal and the check would
  // prove nothing.
  r.h.session.displayMode = "C";
  r.h.keys.pressExt(scan::F10);
  ASSERT_TRUE(r.run());
  EXPECT_TRUE(r.quit());
  EXPECT_EQ(r.handedTo(), "");
  const TextScreen& screen = r.h.machine.screen;
  EXPECT_EQ(screen.visiblePage(), 0);
  EXPECT_EQ(screen.activePage(), 0);
  // Row 2 held the menu title; 80 blanks show that the whole row was cleared.
  EXPECT_TRUE(r.shows(2, 1, std::string(80, ' ')));
  EXPECT_EQ(screen.attrAt(2, 34), makeAttr(colour::white, colour::black));
}

TEST(ReportMenu, F10InTheDemoRestartsTheDemo) {
  ReportMenuRun r;
  // A script name in the session is what marks a demo run here: F10 then hands over to KV6D, where
  // the test above, without one, sees a plain quit.
  r.h.session.demoScript = "SCRIPT1.FIL";
  r.h.session.demoColour = "Y";
  // The script is set up as already open, as it would be in the middle of a demo, and the F10
  // comes from its content instead of from h.keys.
  r.h.script.open = true;
  r.h.script.name = "SCRIPT1.FIL";
  r.h.script.content = "^D\r\n";  // F10 on the menu form
  ASSERT_TRUE(r.run());
  EXPECT_EQ(r.handedTo(), "KV6D");
  EXPECT_FALSE(r.h.script.open);  // every file closed before the demo starts again
}

TEST(ReportMenu, DisplayKindGivesColoursAndPages) {
  struct Case {
    const char* mode;
    uint8_t titleAttr;
    bool pages;
  };
  const Case cases[] = {
      {"M", makeAttr(colour::white, colour::black), false},
      {"N", makeAttr(colour::white, colour::black), true},
      {"C", makeAttr(colour::black, colour::white), true},
      {"D", makeAttr(colour::black, colour::white), false},
  };
  for (const Case& c : cases) {
    ReportMenuRun r;
    r.h.session.displayMode = c.mode;
    // One drawing could not tell the kinds apart, since only one page would hold the menu. After
    // the second, a display with pages has the title on both, and one without has it on the
    // visible page alone.
    r.h.keys.type("0\r");  // the menu is drawn twice: with pages on both pages
    EXPECT_FALSE(r.run()) << c.mode;
    EXPECT_EQ(r.h.machine.screen.attrAt(2, 34), c.titleAttr) << c.mode;
    EXPECT_EQ(r.h.shownRow(2).substr(33, 13), " REPORT MENU ") << c.mode;
    const TextScreen& screen = r.h.machine.screen;
    // Pages 0 and 1 are in use, so ^ 1 turns the active page into the other one.
    const std::string otherPage = screen.rowText(2, screen.activePage() ^ 1);
    // Comparing with c.pages checks both directions: modes M and D must leave the other page
    // without the title.
    EXPECT_EQ(otherPage.substr(33, 13) == " REPORT MENU ", c.pages) << c.mode;
  }
}

// ---------------------------------------------------------------- output profiles

TEST(ProfileScreen, ChooserNamesTheProfilesOfTheDataDrive) {
  ReportMenuRun r;
  // WIDE is stored before ALPHA, so finding ALPHA as number 1 shows that the list is sorted by
  // name. Entries stand 15 columns apart: 3, then 18.
  r.h.putFile("B:WIDE.KVO", outputProfileText(OutputProfile{}, "2.0", ""));
  r.h.putFile("B:ALPHA.KVO", outputProfileText(OutputProfile{}, "2.0", ""));
  r.h.keys.type("1\r");
  EXPECT_FALSE(r.run());
  EXPECT_TRUE(r.shows(4, 3, " The Following DEVICE PROFILES Are Contained On The `B' Disk: "));
  EXPECT_TRUE(r.shows(7, 3, "  1 ALPHA    "));
  EXPECT_TRUE(r.shows(7, 18, "  2 WIDE     "));
}

TEST(ProfileScreen, ReturnWithoutTypingGoesBackToTheMenu) {
  ReportMenuRun r;
  // The first RETURN enters option 1, the second leaves the chooser with its name field empty.
  r.h.keys.type("1\r\r");
  EXPECT_FALSE(r.run());
  EXPECT_TRUE(r.shows(2, 34, " REPORT MENU "));
}

TEST(ProfileScreen, NewNameShowsTheDefaultsAndEscapeCreatesNoFile) {
  ReportMenuRun r;
  // The name is typed in small letters and comes back as B:NEW: it is put in capitals and gets the
  // data drive.
  r.h.keys.type("1\rnew\r");
  EXPECT_FALSE(r.run());
  EXPECT_TRUE(r.shows(2, 32, " OUTPUT PROFILE "));
  EXPECT_TRUE(r.shows(4, 3, " Output Profile Name: B:NEW "));
  EXPECT_TRUE(r.shows(6, 25, "LPT1:         "));
  EXPECT_TRUE(r.shows(8, 25, "80 "));
  EXPECT_TRUE(r.shows(12, 25, "00"));
  EXPECT_EQ(r.h.row(13).find("Form Feeds"), std::string::npos);  // not drawn

  // A fresh run is needed because the first one ended waiting on the form. Here the first ESC
  // leaves the form and the second leaves the menu.
  ReportMenuRun again;
  again.h.keys.type("1\rnew\r");
  again.h.keys.type(kEsc);
  again.h.keys.type(kEsc);
  ASSERT_TRUE(again.run());
  EXPECT_FALSE(again.h.hasFile("B:NEW.KVO"));
}

TEST(ProfileScreen, ReturnWithoutChangeCreatesNoFile) {
  ReportMenuRun r;
  // The last RETURN is pressed on an untouched form. It goes back to the menu as ESC would, and
  // defaults alone are not written.
  r.h.keys.type("1\rnew\r\r");
  r.h.keys.type(kEsc);
  ASSERT_TRUE(r.run());
  EXPECT_FALSE(r.h.hasFile("B:NEW.KVO"));
}

TEST(ProfileScreen, AChangeCreatesTheFile) {
  ReportMenuRun r;
  // Tab to the width field and type 132 over it; RETURN saves.
  r.h.keys.type("1\rnew\r\t\t132\r");
  r.h.keys.type(kEsc);
  ASSERT_TRUE(r.run());
  const auto lines = r.linesOf("B:NEW.KVO");
  // A profile file has 16 lines: the kind, then release and installation, then the values. Only
  // the width differs from the defaults, 132 in place of 80.
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_EQ(lines[0], "\"PROFILE\"");
  EXPECT_EQ(lines[1], "\"2.0\",\"TEST SITE\"");
  EXPECT_EQ(lines[2], "\"LPT1:\",\"132\",\"66\",\"04\",\"04\",\"00\",\"Y\",\"N\"");
  EXPECT_EQ(r.handedTo(), "KV6C");
}

TEST(ProfileScreen, UseFormFeedsSurvivesAReadAndAWrite) {
  ReportMenuRun r;
  OutputProfile p;
  // The form does not draw this value, so only the profile read from the file can carry it into
  // the rewritten one. Building the new file from the form's fields alone would lose it.
  p.useFormFeeds = "N";
  p.printerResetCodes[3] = "27";
  r.h.putFile("B:FF.KVO", outputProfileText(p, "2.0", "OLD SITE"));
  r.h.keys.type("1\rff\r\t\t99\r");  // "99" typed over the width "80"
  r.h.keys.type(kEsc);
  ASSERT_TRUE(r.run());
  OutputProfile back;
  // Reading the file back compares values, not text, so the check does not depend on the line a
  // value is stored in.
  ASSERT_TRUE(parseOutputProfile(r.h.readFile("B:FF.KVO"), back));
  EXPECT_EQ(back.useFormFeeds, "N");
  EXPECT_EQ(back.printerResetCodes[3], "27");
  EXPECT_EQ(back.widthInColumns, "99");
}

TEST(ProfileScreen, ReleaseOneProfileIsWrittenBackInSixteenLines) {
  ReportMenuRun r;
  OutputProfile p;
  p.deviceName = "COM1:";
  auto lines = splitLines(outputProfileText(p, "1.0", "OLD"));
  // Dropping the last of the 16 lines gives the older, shorter layout, which must still be read.
  lines.pop_back();  // release "1.0" files have 15 lines
  std::string old;
  for (const auto& l : lines) old += l + "\r\n";
  r.h.putFile("B:OLD.KVO", old);
  r.h.keys.type("1\rold\r");
  EXPECT_FALSE(r.run());
  EXPECT_TRUE(r.shows(6, 25, "COM1:"));
  EXPECT_TRUE(r.shows(7, 25, " "));  // empty format code

  ReportMenuRun again;
  again.h.putFile("B:OLD.KVO", old);
  // Three tabs pass device, format code and width, which puts 70 into lines per page. Some change
  // is needed, or RETURN would write nothing.
  again.h.keys.type("1\rold\r\t\t\t70\r");  // lines per page 70
  again.h.keys.type(kEsc);
  ASSERT_TRUE(again.run());
  const auto written = again.linesOf("B:OLD.KVO");
  ASSERT_EQ(written.size(), 16u);
  // Saving replaces the old release and installation text with those of the session, while COM1:
  // in the next line is kept.
  EXPECT_EQ(written[1], "\"2.0\",\"TEST SITE\"");
  EXPECT_EQ(written[2], "\"COM1:\",\"80\",\"70\",\"04\",\"04\",\"00\",\"Y\",\"N\"");
  // Index 15 is the line the old file lacked; it is written as an empty value.
  EXPECT_EQ(written[15], "\"\"");
}

TEST(ProfileScreen, FormatCodeIsRefusedWhileTheDeviceIsAPrinter) {
  ReportMenuRun r;
  // The device is still the default LPT1:, so the P typed into the second field is refused with
  // message 43.
  r.h.keys.type("1\rnew\r\tP");
  EXPECT_FALSE(r.run());
  EXPECT_TRUE(r.shows(24, 2, "MESSAGE-043"));

  // With a file name for the device the same code passes and is saved.
  ReportMenuRun file;
  // REP.TXT replaces all of LPT1: in the first field before the tab moves on to the format code.
  file.h.keys.type("1\rnew\rREP.TXT\tP\r");
  file.h.keys.type(kEsc);
  ASSERT_TRUE(file.run());
  OutputProfile back;
  ASSERT_TRUE(parseOutputProfile(file.h.readFile("B:NEW.KVO"), back));
  EXPECT_EQ(back.deviceName, "REP.TXT");
  EXPECT_EQ(back.formatCode, "P");
}

TEST(ProfileScreen, NewProfileIsLoggedAsAbsent) {
  ReportMenuRun r;
  r.h.keys.type("1\rnew\r");
  EXPECT_FALSE(r.run());
  // A missing file is no obstacle to the form, but the failed read still leaves its error number
  // and a line number in the session.
  EXPECT_EQ(r.h.session.errorNumbers[1], err::fileNotFound);
  EXPECT_NE(r.h.session.errorLines[1], 0);
}

TEST(ProfileScreen, WriteProtectedDiskIsRetriedAfterReturn) {
  // These keys go as far as the RETURN that saves; what is typed after them answers the disk-error
  // dialogue.
  const char* keys = "1\rnew\r\t\t132\r";
  ReportMenuRun r;
  r.h.disk.failAt(DiskOp::Write, 1, err::permissionDenied);
  r.h.keys.type(keys);
  EXPECT_FALSE(r.run());
  EXPECT_TRUE(r.shows(24, 2, "ERROR-038"));
  EXPECT_FALSE(r.h.hasFile("B:NEW.KVO"));

  ReportMenuRun retried;
  // Only write 1 fails, so the second attempt, made by RETURN at the dialogue, succeeds with the
  // entries still in place.
  retried.h.disk.failAt(DiskOp::Write, 1, err::permissionDenied);
  retried.h.keys.type(keys);
  retried.h.keys.type("\r");  // RETURN at the dialogue writes again
  retried.h.keys.type(kEsc);
  ASSERT_TRUE(retried.run());
  const auto lines = retried.linesOf("B:NEW.KVO");
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_EQ(lines[2], "\"LPT1:\",\"132\",\"66\",\"04\",\"04\",\"00\",\"Y\",\"N\"");
}

TEST(ProfileScreen, AProfileThatCouldNotBeReadIsNeverReplaced) {
  OutputProfile p;
  p.deviceName = "COM2:";
  const std::string before = outputProfileText(p, "2.0", "OLD SITE");
  ReportMenuRun r;
  r.h.putFile("B:MINE.KVO", before);
  // The first read is the profile itself. Going on with defaults, as for an absent file, would let
  // a later save overwrite a good profile that merely could not be read.
  r.h.disk.failAt(DiskOp::Read, 1, err::deviceIO);
  r.h.keys.type("1\rmine\r");
  r.h.keys.type(kEsc);             // give the read up at the disk-error dialogue
  r.h.keys.type("X\r");  // on a profile form a change and RETURN would save it
  EXPECT_FALSE(r.run());
  EXPECT_TRUE(r.shows(2, 34, " REPORT MENU "));
  EXPECT_EQ(r.h.readFile("B:MINE.KVO"), before);
  EXPECT_EQ(r.h.session.errorNumbers[1], err::deviceIO);
}

TEST(ProfileScreen, FileOfAnotherKindShowsTheDefaultsWithTheBell) {
  ReportMenuRun r;
  r.h.putFile("B:CAL.KVO", "\"CALENDAR\"\r\n\"2.0\",\"\"\r\n\"COM2:\"\r\n");
  r.h.keys.type("1\rcal\r");
  // Counted before the run, so that only bells rung by the run make the number grow.
  const std::size_t bellsBefore = r.h.display.bells();
  EXPECT_FALSE(r.run());
  EXPECT_GT(r.h.display.bells(), bellsBefore);
  EXPECT_TRUE(r.shows(6, 25, "LPT1:"));
}

TEST(ProfileScreen, TypingOnlyADriveListsThatDrive) {
  ReportMenuRun r;
  r.h.putFile("C:ONC.KVO", outputProfileText(OutputProfile{}, "2.0", ""));
  r.h.keys.type("1\r");
  // The chooser starts in the name field; Shift-Tab steps back to the drive field.
  r.h.keys.press(Key::ext(scan::ShiftTab));
  r.h.keys.type("C\r");
  EXPECT_FALSE(r.run());
  EXPECT_TRUE(r.shows(4, 3, " The Following DEVICE PROFILES Are Contained On The `C' Disk: "));
  EXPECT_TRUE(r.shows(7, 3, "  1 ONC     "));
}

// Profiles P01 ... Pnn on drive B.
void putNumberedProfiles(ReportMenuRun& r, int count) {
  // The leading zero keeps name order equal to number order, so list entry n is profile Pnn:
  // without it P10 would sort before P2. This holds up to 99.
  for (int i = 1; i <= count; ++i) {
    std::string name = std::string("B:P") + (i < 10 ? "0" : "") + std::to_string(i) + ".KVO";
    r.h.putFile(name, outputProfileText(OutputProfile{}, "2.0", ""));
  }
}

TEST(ProfileScreen, TenRowsShowFiftyProfilesAndAllSixtyFourCanBeChosen) {
  ReportMenuRun r;
  // Two more than the list can hold, to reach its limit.
  putNumberedProfiles(r, 66);
  r.h.keys.type("1\r");
  EXPECT_FALSE(r.run());
  // Five columns of ten rows, 7 to 16, make 50 places, so entry 50 is the last one of the column
  // at 63.
  EXPECT_TRUE(r.shows(16, 63, " 50 P"));
  EXPECT_TRUE(r.shows(17, 1, std::string(79, ' ')));  // entry 51 is not shown

  // Only 64 of the 66 are listed: 65 is refused.
  ReportMenuRun refused;
  putNumberedProfiles(refused, 66);
  // P65 exists on the disk, but the number is checked against the 64 listed names, not against the
  // files.
  refused.h.keys.type("1\r65\r");
  EXPECT_FALSE(refused.run());
  EXPECT_TRUE(refused.shows(24, 2, "MESSAGE-028"));

  // Entry 64 is not shown but can be chosen.
  ReportMenuRun chosen;
  putNumberedProfiles(chosen, 64);
  // The limit of a choice is the length of the list, not the 50 places on the screen.
  chosen.h.keys.type("1\r64\r");
  EXPECT_FALSE(chosen.run());
  EXPECT_TRUE(chosen.shows(4, 3, " Output Profile Name: B:P64 "));
}

TEST(ProfileScreen, EmptyDriveSaysThereAreNone) {
  ReportMenuRun r;
  r.h.keys.type("1\r");
  EXPECT_FALSE(r.run());
  EXPECT_TRUE(r.shows(4, 3, " There Are No DEVICE PROFILES On The `B' DISK. "));
  // With nothing listed there are no numbers to choose from, so the label asks for a name only.
  // The field stays open because a new profile can be named here.
  EXPECT_TRUE(r.shows(21, 12, "           Enter File Name "));
}

}  // namespace
}  // namespace kv6::test

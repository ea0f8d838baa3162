// Select and print: three choices in a row, the transfer file and the hand-over to printing.
#include <gtest/gtest.h>

#include "tests/reportmenu/report_menu_fixture.h"

namespace kv6::test {
namespace {

// Kept unsorted on purpose: list number 2 is BRIDGE in the sorted list but ALPHA in this order, so
// a chooser that did not sort would fail.
const std::vector<std::string> kFiveProjects = {"EAST", "ALPHA", "DECK", "ZED", "BRIDGE"};
// Listed sorted: 1 ALPHA, 2 BRIDGE, 3 DECK, 4 EAST, 5 ZED.

void putDefinitions(ReportMenuRun& r, const std::vector<std::string>& names) {
  // Default contents are enough, as these tests look at the names and paths alone.
  for (const auto& n : names)
    r.h.putFile("B:" + n + ".KVS", reportDefinitionText(ReportDefinition{}, "2.0", ""));
}

void putProfiles(ReportMenuRun& r, const std::vector<std::string>& names) {
  for (const auto& n : names)
    r.h.putFile("B:" + n + ".KVO", outputProfileText(OutputProfile{}, "2.0", ""));
}

TEST(ReportSelection, ListNumbersChooseTheListedProjects) {
  ReportMenuRun r;
  r.putProjects(kFiveProjects);
  putDefinitions(r, {"SHORT"});
  r.h.keys.type("3\r2\t5\r");  // projects 2 and 5 in the first two fields
  r.h.keys.type("1\r");        // definition 1
  r.h.keys.type("\r");         // no profile
  ASSERT_TRUE(r.run());
  EXPECT_EQ(r.handedTo(), "KV6P");
  // The transfer file has nine lines: four project paths, four definition paths and one profile
  // path. Unused fields are written as empty strings, so each path keeps its line.
  const std::vector<std::string> expected = {"\"B:BRIDGE.KVP\"", "\"B:ZED.KVP\"", "\"\"", "\"\"",
                                             "\"B:SHORT.KVS\"",  "\"\"",          "\"\"", "\"\"",
                                             "\"\""};
  EXPECT_EQ(r.linesOf("XFER2.KV6"), expected);
  EXPECT_EQ(r.h.session.projectFile, "");  // the last project field was empty
}

TEST(ReportSelection, ProjectChoiceScreen) {
  ReportMenuRun r;
  r.putProjects(kFiveProjects);
  r.h.keys.type("3\r");
  EXPECT_FALSE(r.run());
  EXPECT_TRUE(r.shows(4, 3, " The Following PROJECTS Are Contained On The `B' Disk: "));
  EXPECT_TRUE(r.shows(7, 3, "  1 ALPHA    "));
  EXPECT_TRUE(r.shows(7, 63, "  5 ZED      "));
  EXPECT_TRUE(r.shows(18, 9, "      Enter Disk Drive Letter "));
  EXPECT_TRUE(r.shows(22, 9, " Enter Project Name Or Number "));
  // The drive field is in row 18, so the cursor starts past it.
  EXPECT_EQ(r.h.machine.screen.cursorRow(), 19);  // starts in the first name field
}

TEST(ReportSelection, NamesAndNumbersMixedLeaveTheLastNameInProjectFile) {
  ReportMenuRun r;
  r.putProjects(kFiveProjects);
  putDefinitions(r, {"SHORT", "LONG"});
  putProfiles(r, {"WIDE"});
  // Number 3 gives DECK and 1 gives ALPHA. The blank in "new one" is dropped, and NEWONE is
  // accepted although no such project is on the drive. DECK may be chosen twice, once by number
  // and once by name.
  r.h.keys.type("3\r3\tnew one\t1\tdeck\r");
  r.h.keys.type("2\tshort\r");
  r.h.keys.type("wide\r");
  ASSERT_TRUE(r.run());
  const auto lines = r.linesOf("XFER2.KV6");
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[0], "\"B:DECK.KVP\"");
  EXPECT_EQ(lines[1], "\"B:NEWONE.KVP\"");
  EXPECT_EQ(lines[2], "\"B:ALPHA.KVP\"");
  EXPECT_EQ(lines[3], "\"B:DECK.KVP\"");
  EXPECT_EQ(lines[4], "\"B:SHORT.KVS\"");  // 2 = SHORT in the sorted list LONG, SHORT
  EXPECT_EQ(lines[5], "\"B:SHORT.KVS\"");
  EXPECT_EQ(lines[8], "\"B:WIDE.KVO\"");
  // The session gets the name from the fourth field, without drive or extension.
  EXPECT_EQ(r.h.session.projectFile, "DECK");
}

TEST(ReportSelection, EmptyProfileWritesAnEmptyLineNine) {
  ReportMenuRun r;
  r.putProjects({"ALPHA"});
  putDefinitions(r, {"SHORT"});
  putProfiles(r, {"WIDE"});
  // The last RETURN leaves the profile field empty. WIDE is listed but is not taken by default,
  // and printing starts without a profile.
  r.h.keys.type("3\r1\r1\r\r");
  ASSERT_TRUE(r.run());
  const auto lines = r.linesOf("XFER2.KV6");
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[8], "\"\"");
}

TEST(ReportSelection, ProfileChooserUsesItsOwnLabels) {
  ReportMenuRun r;
  r.putProjects({"ALPHA"});
  putDefinitions(r, {"SHORT"});
  putProfiles(r, {"WIDE"});
  // The keys stop after the second choice, so the run waits at the profile chooser.
  r.h.keys.type("3\r1\r1\r");
  EXPECT_FALSE(r.run());
  EXPECT_TRUE(r.shows(4, 3, " The Following DEVICE PROFILES Are Contained On The `B' Disk: "));
  EXPECT_TRUE(r.shows(20, 12, "   Enter Disk Drive Letter "));
  EXPECT_TRUE(r.shows(21, 12, " Enter File Name Or Number "));
}

TEST(ReportSelection, NoProfilesOffersOnlyTheDrive) {
  ReportMenuRun r;
  r.putProjects({"ALPHA"});
  putDefinitions(r, {"SHORT"});
  r.h.keys.type("3\r1\r1\r");
  EXPECT_FALSE(r.run());
  EXPECT_TRUE(r.shows(4, 3, " There Are No DEVICE PROFILES On The `B' DISK. "));
  // Unlike the profile screen of option 1, this chooser has no use for a new name, so with an
  // empty list only the drive field in row 20 takes keys.
  EXPECT_TRUE(r.shows(21, 1, std::string(79, ' ')));  // the name field is off
  EXPECT_EQ(r.h.machine.screen.cursorRow(), 20);

  ReportMenuRun done;
  done.putProjects({"ALPHA"});
  putDefinitions(done, {"SHORT"});
  // RETURN in the drive field, with the drive unchanged, counts as choosing no profile and
  // completes the selection.
  done.h.keys.type("3\r1\r1\r\r");
  ASSERT_TRUE(done.run());
  EXPECT_EQ(done.linesOf("XFER2.KV6")[8], "\"\"");
}

TEST(ReportSelection, ReturnOnAnUntouchedDefinitionChoiceWritesNothing) {
  ReportMenuRun r;
  r.putProjects(kFiveProjects);
  putDefinitions(r, {"SHORT"});
  // The old content is a marker: it would be gone if the file were written or even emptied.
  r.h.putFile("XFER2.KV6", "\"OLD\"\r\n");
  // Project 1 is chosen, then RETURN is pressed with no definition chosen in this run. At least
  // one is needed, so control goes back to the menu instead of on to the profile.
  r.h.keys.type("3\r1\r\r");
  EXPECT_FALSE(r.run());
  EXPECT_TRUE(r.shows(2, 34, " REPORT MENU "));
  EXPECT_EQ(r.h.readFile("XFER2.KV6"), "\"OLD\"\r\n");
}

TEST(ReportSelection, EscapeInAnyChoiceWritesNothing) {
  // ESC at the first, second and third choice in turn. The file is written only after the third is
  // complete, so each case must leave none.
  const char* cases[] = {"3\r\x1b", "3\r1\r\x1b", "3\r1\r1\r\x1b"};
  for (const char* keys : cases) {
    ReportMenuRun r;
    r.putProjects(kFiveProjects);
    putDefinitions(r, {"SHORT"});
    putProfiles(r, {"WIDE"});
    r.h.keys.type(keys);
    EXPECT_FALSE(r.run()) << keys;
    EXPECT_TRUE(r.shows(2, 34, " REPORT MENU ")) << keys;
    EXPECT_FALSE(r.h.hasFile("XFER2.KV6")) << keys;
  }
}

TEST(ReportSelection, PathsChosenEarlierInTheRunAreKept) {
  ReportMenuRun r;
  r.putProjects(kFiveProjects);
  putDefinitions(r, {"LONG", "SHORT"});
  // Projects 4 and 1, definitions 2 and 1, then ESC at the profile choice.
  r.h.keys.type("3\r4\t1\r2\tlong\r\x1b");
  // Nothing typed for the projects; only the first definition field.
  r.h.keys.type("3\r\r1\r\r");
  // ESC at the profile choice ended the first pass without a file, yet its paths stay for the
  // second. That is why RETURN on empty project fields goes on here.
  ASSERT_TRUE(r.run());
  const auto lines = r.linesOf("XFER2.KV6");
  ASSERT_EQ(lines.size(), 9u);
  // List numbers 4 and 1 of the first pass, EAST and ALPHA, untouched by the second.
  EXPECT_EQ(lines[0], "\"B:EAST.KVP\"");
  EXPECT_EQ(lines[1], "\"B:ALPHA.KVP\"");
  EXPECT_EQ(lines[2], "\"\"");
  // The first pass set definitions SHORT (number 2) and LONG. The second typed 1, which is LONG,
  // over the first field only, so LONG now stands in both lines.
  EXPECT_EQ(lines[4], "\"B:LONG.KVS\"");
  EXPECT_EQ(lines[5], "\"B:LONG.KVS\"");
  EXPECT_EQ(lines[6], "\"\"");
}

TEST(ReportSelection, NoProjectsOffersTheDriveAndANewDriveListsItsProjects) {
  ReportMenuRun r;
  r.putProjects({"FAR"}, 'C');
  r.h.keys.type("3\r");
  EXPECT_FALSE(r.run());
  EXPECT_TRUE(r.shows(4, 3, " There Are No PROJECTS On The `B' DISK. "));
  EXPECT_TRUE(r.shows(19, 1, std::string(79, ' ')));
  // With no projects on B the name field in row 19 is off, and the cursor waits in the drive field
  // instead.
  EXPECT_EQ(r.h.machine.screen.cursorRow(), 18);

  ReportMenuRun c;
  c.putProjects({"FAR"}, 'C');
  // The cursor is already in the drive field, so C needs no Shift-Tab. RETURN then lists that
  // drive instead of ending the choice.
  c.h.keys.type("3\rC\r");
  EXPECT_FALSE(c.run());
  EXPECT_TRUE(c.shows(4, 3, " The Following PROJECTS Are Contained On The `C' Disk: "));
  EXPECT_TRUE(c.shows(7, 3, "  1 FAR      "));
}

TEST(ReportSelection, TransferFileThatCannotBeWrittenDoesNotStartPrinting) {
  // Option 3, project 1, definition 1 and no profile: the shortest complete selection, whose last
  // RETURN writes the transfer file.
  const char* keys = "3\r1\r1\r\r";
  ReportMenuRun r;
  r.putProjects({"ALPHA"});
  putDefinitions(r, {"SHORT"});
  r.h.disk.failAt(DiskOp::Write, 1, err::diskFull);
  r.h.keys.type(keys);
  EXPECT_FALSE(r.run());
  EXPECT_TRUE(r.shows(24, 2, "ERROR-046"));

  ReportMenuRun givenUp;
  givenUp.putProjects({"ALPHA"});
  putDefinitions(givenUp, {"SHORT"});
  // Giving up must leave the earlier transfer file whole, so the write may not damage it before it
  // fails.
  givenUp.h.putFile("XFER2.KV6", "\"OLD\"\r\n");
  givenUp.h.disk.failAt(DiskOp::Write, 1, err::diskFull);
  givenUp.h.keys.type(keys);
  givenUp.h.keys.type(kEsc);  // give up at the disk-error dialogue
  EXPECT_FALSE(givenUp.run());
  EXPECT_TRUE(givenUp.shows(2, 34, " REPORT MENU "));
  // Printing would read the old paths if it were started now, so control has to stay in the menu.
  EXPECT_EQ(givenUp.handedTo(), "");
  EXPECT_EQ(givenUp.h.readFile("XFER2.KV6"), "\"OLD\"\r\n");

  ReportMenuRun retried;
  retried.putProjects({"ALPHA"});
  putDefinitions(retried, {"SHORT"});
  // Only the first write fails; the one after RETURN at the dialogue goes through and printing
  // starts as usual.
  retried.h.disk.failAt(DiskOp::Write, 1, err::diskFull);
  retried.h.keys.type(keys);
  retried.h.keys.type("\r");  // RETURN at the dialogue writes it again
  ASSERT_TRUE(retried.run());
  EXPECT_EQ(retried.handedTo(), "KV6P");
  EXPECT_EQ(retried.linesOf("XFER2.KV6")[0], "\"B:ALPHA.KVP\"");
}

TEST(ReportSelection, EntriesAreNumbersOnlyWhenTheyHoldNoLetter) {
  // Listed: 1 ALPHA, 2 BRIDGE, 3 DECK, 4 EAST, 5 ZED.
  struct Case {
    const char* typed;
    const char* path;
  };
  // One letter anywhere makes the entry a name. "1A" is therefore not list number 1, and "4 EAST"
  // is not number 4 but the name 4EAST, its blank dropped.
  const Case cases[] = {
      {"2", "\"B:BRIDGE.KVP\""},
      {" 3", "\"B:DECK.KVP\""},     // a leading blank: still a list number
      {"1A", "\"B:1A.KVP\""},       // a name that begins with a digit is a name
      {"4 EAST", "\"B:4EAST.KVP\""},
  };
  for (const Case& c : cases) {
    ReportMenuRun r;
    r.putProjects(kFiveProjects);
    putDefinitions(r, {"SHORT"});
    // The keys after the typed entry choose definition 1 and no profile, so that the transfer file
    // gets written.
    r.h.keys.type(std::string("3\r") + c.typed + "\r1\r\r");
    ASSERT_TRUE(r.run()) << c.typed;
    EXPECT_EQ(r.linesOf("XFER2.KV6")[0], c.path) << c.typed;
  }
}

TEST(ReportSelection, NameTypedWithANewDriveLetterIsOnThatDrive) {
  ReportMenuRun r;
  r.putProjects(kFiveProjects);
  r.putProjects({"FAR"}, 'C');
  putDefinitions(r, {"SHORT"});
  putProfiles(r, {"WIDE"});
  // Projects: drive C typed with the name FAR, and list number 1 (ALPHA of the listed drive B).
  r.h.keys.type("3\r");
  // Steps back from the first name field to the drive field.
  r.h.keys.press(Key::ext(scan::ShiftTab));
  // The letter C fills the drive field and the cursor moves on by itself, so FAR lands in the name
  // field. The new letter applies to typed names; number 1 still means the list on the screen,
  // which was read from B.
  r.h.keys.type("CFAR\t1\r");  // the drive field is full after one letter
  r.h.keys.type("1\r");
  // Profile: drive D typed with the name NARROW.
  r.h.keys.press(Key::ext(scan::ShiftTab));
  // Nothing was put on drive D. The typed name is taken together with its new drive, and the
  // chooser does not stop to list D first.
  r.h.keys.type("DNARROW\r");
  ASSERT_TRUE(r.run());
  const auto lines = r.linesOf("XFER2.KV6");
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[0], "\"C:FAR.KVP\"");
  EXPECT_EQ(lines[1], "\"B:ALPHA.KVP\"");
  EXPECT_EQ(lines[8], "\"D:NARROW.KVO\"");
}

TEST(ReportSelection, NumberOutsideTheListIsRefused) {
  // Five projects listed; "1 2" reads as 12 (blanks are skipped).
  for (const char* typed : {"6", "0", "1 2"}) {
    // Each entry needs its own run, because a refused number leaves the chooser waiting.
    ReportMenuRun r;
    r.putProjects(kFiveProjects);
    // Here 0 is refused with message 28, while at the menu's option field it just shows the menu
    // again.
    r.h.keys.type(std::string("3\r") + typed + "\r");
    EXPECT_FALSE(r.run()) << typed;
    EXPECT_TRUE(r.shows(24, 2, "MESSAGE-028")) << typed;
    // The cursor is back in the row of the refused field, ready for another entry.
    EXPECT_EQ(r.h.machine.screen.cursorRow(), 19) << typed;
  }
}

}  // namespace
}  // namespace kv6::test

// Saving and the four ways out of the scheduler, with and without unsaved changes, in normal
// and demo mode, and a save that fails on a full disk.
#include <gtest/gtest.h>

#include "platform/folderdisk.h"
#include "platform/keys.h"
#include "tests/scheduler/scheduler_rig.h"

namespace kv6::test {
namespace {

constexpr uint8_t kEsc = 27;

void leaveKey(SchedulerRig& rig, int key) {
  if (key == 0) {
    rig.h.keys.press(Key::chr(kEsc));
  } else {
    rig.press(scan::fn(key));
  }
}

TEST(Leave, WithoutChangesNoQuestion) {
  struct Case {
    int key;  // 0 = ESC
    const char* target;
  } cases[] = {{0, "KV6C"}, {7, "KV6R"}, {8, "KV6P"}, {10, "KV6S"}};
  for (const auto& c : cases) {
    SchedulerRig rig;
    rig.h.session.quickPrintReport = "QUICK";
    rig.useTasks(*SchedulerRig::independentTasks(2));
    leaveKey(rig, c.key);
    EXPECT_EQ(rig.run(), c.target) << "key " << c.key;
  }
}

TEST(Leave, F10EndsWithTheScreenReset) {
  SchedulerRig rig;
  rig.useTasks(*SchedulerRig::independentTasks(2));
  rig.press(scan::F10);
  EXPECT_EQ(rig.run(), "KV6S");
  EXPECT_EQ(rig.h.machine.screen.visiblePage(), 0);
  EXPECT_EQ(rig.h.machine.screen.activePage(), 0);
  EXPECT_EQ(rig.row(25), std::string(80, ' '));
  EXPECT_EQ(rig.attr(1, 1), makeAttr(7, 0));
}

TEST(Leave, WithChangesAsksAndYesLeaves) {
  struct Case {
    int key;
    const char* message;
    const char* target;
  } cases[] = {{0, "WARNING-016", "KV6C"}, {7, "WARNING-015", "KV6R"}, {8, "WARNING-041", "KV6P"},
               {10, "WARNING-015", "KV6S"}};
  for (const auto& c : cases) {
    SchedulerRig asked;
    asked.h.session.quickPrintReport = "QUICK";
    asked.type("A\rNew\r");
    leaveKey(asked, c.key);
    EXPECT_EQ(asked.run(), "") << "waiting for the answer, key " << c.key;
    EXPECT_AT(asked, 24, 2, c.message);

    SchedulerRig yes;
    yes.h.session.quickPrintReport = "QUICK";
    yes.type("A\rNew\r");
    leaveKey(yes, c.key);
    EXPECT_EQ(yes.run("y"), c.target) << "key " << c.key;
  }
}

TEST(Leave, OtherKeyBeepsAndNoKeepsTheScreen) {
  SchedulerRig plain;
  plain.run("A\rNew\r");
  const std::string screen = plain.h.screenText();
  const std::size_t bells = plain.bells();

  SchedulerRig waiting;
  waiting.type("A\rNew\r");
  waiting.press(scan::F10);
  waiting.run("X");
  EXPECT_AT(waiting, 24, 2, "WARNING-015") << "X is no answer: the question stays";
  EXPECT_EQ(waiting.h.running, "KV6S");

  SchedulerRig no;
  no.type("A\rNew\r");
  no.press(scan::F10);
  EXPECT_EQ(no.run("XN"), "");
  EXPECT_EQ(no.h.screenText(), screen);
  EXPECT_EQ(no.bells(), bells + 2) << "one bell with the question, one for X";
  EXPECT_EQ(no.h.session.definitionChanged, 1);
}

TEST(Leave, EscapeAnsweredNoStaysInTheScheduler) {
  SchedulerRig rig;
  rig.type("A\rNew\r");
  leaveKey(rig, 0);
  EXPECT_EQ(rig.run("n"), "");
  EXPECT_AT(rig, 1, 2, " MENU ");
  EXPECT_AT(rig, 5, 2, "  1");
}

// A way out called off in the middle of a form leaves the typing as it was: the text typed
// before the key is kept, whichever key then moves on, and the cursor stays where it was.
TEST(Leave, CalledOffInAFormKeepsWhatWasTyped) {
  struct Case {
    const char* what;
    int key;
    const char* answer;  // "" for F8 without a report: any key
    const char* after;   // typed after the question
    const char* description;
    const char* reference;
  } cases[] = {
      {"F10, no, TAB on", 10, "n", "\tR1\r", "Second", "R1"},
      {"F7, no, more text then RETURN", 7, "N", "ly\r", "Secondly", ""},
      {"F8 without a report, TAB on", 8, "", "\tR2\r", "Second", "R2"},
      {"F10 in the reference, no, RETURN", 10, "n", "\r", "Second", "R3"},
  };
  for (const auto& c : cases) {
    SchedulerRig rig;
    rig.type("A\rFirst\r");
    rig.type("A\rSecond");
    if (std::string(c.reference) == "R3") rig.type("\tR3");
    rig.press(scan::fn(c.key));
    rig.type(*c.answer ? c.answer : "Z");
    rig.type(c.after);
    EXPECT_EQ(rig.run("T\r"), "") << c.what;
    EXPECT_AT(rig, 1, 10, " TASKS ") << c.what;
    EXPECT_AT(rig, 6, 2, "  2 " + std::string(c.reference)) << c.what;
    EXPECT_AT(rig, 6, 13, c.description) << c.what;
  }
}

TEST(Leave, QuickPrintWithoutAReportShowsMessage40AndStays) {
  SchedulerRig rig;
  rig.useTasks(*SchedulerRig::independentTasks(2));
  rig.press(scan::F8);
  EXPECT_EQ(rig.run(), "");
  EXPECT_AT(rig, 24, 2, "ERROR-040");
  SchedulerRig after;
  after.useTasks(*SchedulerRig::independentTasks(2));
  after.press(scan::F8);
  after.type("Z");  // any key
  after.run("12\r");
  EXPECT_EQ(after.h.running, "KV6S");
  EXPECT_AT(after, 1, 2, " MENU ");

  // Once the key is pressed the "press any key" text is gone and the form takes keys again.
  SchedulerRig pressed;
  pressed.useTasks(*SchedulerRig::independentTasks(2));
  pressed.press(scan::F8);
  EXPECT_EQ(pressed.run("Z"), "");
  EXPECT_AT(pressed, 24, 2, std::string(78, ' '));
  EXPECT_AT(pressed, 1, 2, " MENU ");
}

// The quick print prints the project as saved, and the scheduler it returns to opens the
// project as saved: the question says that the edits not saved are lost.
TEST(Leave, QuickPrintWithChangesSaysTheyAreLost) {
  SchedulerRig asked;
  asked.h.session.quickPrintReport = "QUICK";
  asked.useTasks(*SchedulerRig::independentTasks(2));
  asked.type("A\rNew\r");
  asked.press(scan::F8);
  EXPECT_EQ(asked.run(), "");
  EXPECT_EQ(asked.h.messageLine(),
            "WARNING-041  UNSAVED CHANGES WILL BE LOST. PRINT THE LAST SAVED VERSION (Y/N)?");

  SchedulerRig printed;
  printed.h.putReportToFile("B:TEST.TXT");
  printed.h.session.quickPrintReport = "QUICK";
  printed.useTasks(*SchedulerRig::independentTasks(2));
  printed.type("A\rNew\r");
  printed.press(scan::F8);
  printed.type("Y");
  EXPECT_FALSE(printed.h.run("KV6S")) << "the real print program, then the scheduler again";
  EXPECT_EQ(printed.h.running, "KV6S");
  const std::string report = printed.h.readFile("B:TEST.TXT");
  EXPECT_NE(report.find("Task 2"), std::string::npos) << report;
  EXPECT_EQ(report.find("New"), std::string::npos) << "the last saved version is printed";
  EXPECT_AT(printed, 6, 13, "Task 2");
  EXPECT_EQ(printed.at(7, 2, 40), std::string(40, ' ')) << "the scheduler is back on the project as saved";
  EXPECT_EQ(printed.h.session.definitionChanged, 0);
}

TEST(Leave, RightAfterASaveNoQuestion) {
  SchedulerRig rig;
  rig.type("A\rNew\rS\r\r");
  rig.press(scan::F10);
  EXPECT_EQ(rig.run(), "KV6S");
  EXPECT_TRUE(rig.h.hasFile("B:TEST.KVT"));
}

TEST(Leave, InDemoModeEveryWayOutGoesToTheDemo) {
  // Keys come from the script: "^" + scan code for the function keys, byte 128 + code for
  // RETURN (141) and ESC (155). The keys after the way out would add a task if the scheduler
  // went on reading.
  const std::string addMore = "A\x8D\r\nMore\x8D\r\n";
  struct Case {
    std::string script;
    const char* what;
    bool changed;
  } cases[] = {{"^A\r\n" + addMore, "F7", false},
               {"^B\r\n" + addMore, "F8", false},
               {"^D\r\n" + addMore, "F10", false},
               {"\x9B\r\n" + addMore, "ESC", false},
               {"A\x8D\r\nNew\x8D\r\n^D\r\nN\r\n" + addMore, "F10 with changes answered N", true}};
  for (const auto& c : cases) {
    SchedulerRig rig;
    rig.h.session.demoScript = "SCRIPT1.FIL";
    rig.h.session.demoColour = "Y";
    rig.h.session.demoSpeed = "500";
    rig.h.session.quickPrintReport = "QUICK";
    rig.h.script.open = true;
    rig.h.script.name = "SCRIPT1.FIL";
    rig.h.script.content = c.script;
    rig.useTasks(*SchedulerRig::independentTasks(2));
    EXPECT_EQ(rig.run(), "KV6D") << c.what;
    EXPECT_FALSE(rig.h.script.open) << c.what << ": all files closed";
    EXPECT_EQ(rig.h.session.definitionChanged, c.changed ? 1 : 0) << c.what;
    if (c.changed) {
      EXPECT_AT(rig, 24, 2, "WARNING-015") << "left at the answer, whatever it was";
      EXPECT_AT(rig, 7, 2, "  3");
      EXPECT_AT(rig, 8, 2, "   ") << "the keys after the answer were not read";
    }
  }
}

TEST(Leave, DemoScriptWithoutTheDemoRunningLeavesAsUsual) {
  SchedulerRig rig;
  rig.h.session.demoScript = "SCRIPT1.FIL";
  rig.h.script.open = true;
  rig.h.script.name = "SCRIPT1.FIL";
  rig.h.script.content = "^A\r\n";
  rig.useTasks(*SchedulerRig::independentTasks(2));
  EXPECT_EQ(rig.run(), "KV6R");
  EXPECT_TRUE(rig.h.script.open) << "the script stays open on an ordinary hand-over";
}

TEST(Save, FormDefaultsAndACopyUnderAnotherName) {
  SchedulerRig rig;
  rig.useTasks(*SchedulerRig::independentTasks(2));
  rig.run("S\r");
  EXPECT_AT(rig, 1, 2, " SAVE ");
  EXPECT_AT(rig, 20, 40, "B");
  EXPECT_AT(rig, 21, 40, "TEST    ");
  EXPECT_AT(rig, 21, 17, " Enter Save File Name ");

  SchedulerRig copy;
  copy.useTasks(*SchedulerRig::independentTasks(2));
  copy.run("A\rNew\rS\rCOPY\rS\r");
  EXPECT_TRUE(copy.h.hasFile("B:COPY.KVP"));
  EXPECT_EQ(copy.savedTasks("B:COPY.KVT").size(), 3u);
  EXPECT_EQ(copy.savedTasks("B:TEST.KVT").size(), 2u) << "the project's own files are untouched";
  EXPECT_EQ(copy.h.session.projectFile, "B:TEST.KVP");
  EXPECT_AT(copy, 21, 40, "TEST    ") << "the next save offers the project's own name";
}

// Blanks typed into the save name are not part of it: "MY PROJ" saves MYPROJ, and " TE ST"
// is the project's own name, saved as the project itself.
TEST(Save, BlanksTypedInTheNameAreLeftOut) {
  SchedulerRig copy;
  copy.useTasks(*SchedulerRig::independentTasks(2));
  copy.run("A\rNew\rS\rMY PROJ\r");
  EXPECT_TRUE(copy.h.hasFile("B:MYPROJ.KVP")) << copy.h.messageLine();
  EXPECT_EQ(copy.savedTasks("B:MYPROJ.KVT").size(), 3u);

  SchedulerRig own;
  own.useTasks(*SchedulerRig::independentTasks(2));
  own.run("A\rNew\rS\r TE ST\r");
  EXPECT_EQ(own.savedTasks("B:TEST.KVT").size(), 3u) << own.h.messageLine();
  EXPECT_EQ(own.h.session.projectFile, "B:TEST.KVP");
}

// A copy under another name is not a save of the project: every way out still asks about the
// edits, and the session still describes the project's own files, so that the quick print and
// the scheduler started again after it read the project's task file in its own (older) layout.
TEST(Save, ACopyUnderAnotherNameLeavesTheProjectItselfUnsaved) {
  for (int key : {0, 7, 8, 10}) {
    SCOPED_TRACE(key);
    SchedulerRig rig;
    rig.h.session.quickPrintReport = "QUICK";
    rig.useTasks(*SchedulerRig::independentTasks(2));
    rig.type("A\rNew\rS\rCOPY\r");
    leaveKey(rig, key);
    EXPECT_EQ(rig.run(), "") << "waiting for the answer";
    EXPECT_AT(rig, 24, 2, key == 0 ? "WARNING-016" : key == 8 ? "WARNING-041" : "WARNING-015");
    EXPECT_EQ(rig.savedTasks("B:COPY.KVT").size(), 3u);
  }

  SchedulerRig old;
  old.h.session.projectVersion = "1.0";
  old.h.session.quickPrintReport = "QUICK";
  old.useTasks(*SchedulerRig::independentTasks(2));
  std::string bytes;
  for (int n = 1; n <= 3; ++n) {
    TaskRecord r;
    r.taskNumber = static_cast<int16_t>(n == 3 ? 2 : n);
    r.description = n == 3 ? "KV6-EOF" : "Task " + std::to_string(n);
    r.duration = 1;
    bytes += encodeOldTaskRecord(r);
  }
  old.h.putFile("B:TEST.KVT", bytes);
  old.type("A\rNew\rS\rCOPY\r");
  old.press(scan::F8);
  old.type("Y");
  EXPECT_EQ(old.run(), "KV6P");
  EXPECT_EQ(old.h.session.projectVersion, "1.0");
  EXPECT_EQ(old.h.readFile("B:TEST.KVT"), bytes) << "the project's own files are untouched";
  EXPECT_EQ(old.run(), "");
  EXPECT_AT(old, 5, 13, "Task 1");
  EXPECT_AT(old, 6, 13, "Task 2");
  EXPECT_EQ(old.h.messageLine(), "") << "the task file is read in its own layout";
}

TEST(Save, DiskFullLeavesBothFilesAndStillAsksOnLeaving) {
  SchedulerRig rig;
  rig.useTasks(*SchedulerRig::independentTasks(2));
  rig.h.putFile("B:TEST.KVP", "\"PROJECT\"\r\n\"2.0\",\"OLD\"\r\n");
  const std::string oldDefinition = rig.h.readFile("B:TEST.KVP");
  const std::string oldTasks = rig.h.readFile("B:TEST.KVT");
  rig.h.disk.failAt(DiskOp::Write, 1, err::diskFull, true);
  rig.run("A\rNew\rS\r\r");
  EXPECT_AT(rig, 24, 2, "ERROR-035  A DISK ERROR HAS OCCURRED OR DISK IS FULL.  PROJECT WAS NOT SAVED!");
  EXPECT_AT(rig, 1, 2, " SAVE ") << "back in the save form";
  rig.h.disk.clearFaults();
  EXPECT_EQ(rig.h.readFile("B:TEST.KVP"), oldDefinition);
  EXPECT_EQ(rig.h.readFile("B:TEST.KVT"), oldTasks);
  EXPECT_EQ(rig.h.session.definitionChanged, 1);

  SchedulerRig leaving;
  leaving.useTasks(*SchedulerRig::independentTasks(2));
  leaving.h.disk.failAt(DiskOp::Write, 1, err::diskFull, true);
  leaving.type("A\rNew\rS\r\r");
  leaving.h.keys.press(Key::chr(kEsc));  // out of the save form
  leaving.press(scan::F10);
  EXPECT_EQ(leaving.run(), "");
  EXPECT_AT(leaving, 24, 2, "WARNING-015");
}

TEST(Save, WriteProtectedDiskShowsMessage38AndReturnSavesAgain) {
  SchedulerRig refused;
  refused.useTasks(*SchedulerRig::independentTasks(2));
  refused.h.disk.failAt(DiskOp::Write, 1, err::permissionDenied, true);
  refused.run("A\rNew\rS\r\r");
  EXPECT_AT(refused, 24, 2, "ERROR-038  DISK IS WRITE PROTECTED.");
  EXPECT_EQ(refused.savedTasks().size(), 2u);

  SchedulerRig retried;
  retried.useTasks(*SchedulerRig::independentTasks(2));
  retried.h.disk.failAt(DiskOp::Write, 1, err::permissionDenied);  // the first write only
  retried.type("A\rNew\rS\r\r");  // fails
  retried.type("\r");                // the tab is removed: RETURN in the form saves again
  retried.press(scan::F10);           // saved: no question
  EXPECT_EQ(retried.run(), "KV6S");
  EXPECT_EQ(retried.savedTasks().size(), 3u);
  EXPECT_EQ(retried.h.session.definitionChanged, 0);
}


// ESC out of the save form after a failed save: the redrawn screen says 35 (the project was not
// saved), the new task is still in the table, and the next save writes it.
TEST(Save, EscapeAfterAFailedSaveKeepsTheEditsAndSays35) {
  for (int error : {err::diskFull, err::permissionDenied}) {
    SCOPED_TRACE(error);
    SchedulerRig rig;
    rig.useTasks(*SchedulerRig::independentTasks(2));
    const std::string oldTasks = rig.h.readFile("B:TEST.KVT");
    rig.h.disk.failAt(DiskOp::Write, 1, error);
    rig.type("T\rA\rNew\rS\r\r");
    rig.h.keys.press(Key::chr(kEsc));  // out of the save form
    rig.run();
    EXPECT_AT(rig, 24, 2, "ERROR-035  A DISK ERROR HAS OCCURRED OR DISK IS FULL.  PROJECT WAS NOT SAVED!");
    EXPECT_AT(rig, 1, 11, "TASKS") << "back on the task list";
    EXPECT_AT(rig, 7, 4, "3        New") << "the new task is still in the table";
    EXPECT_EQ(rig.h.readFile("B:TEST.KVT"), oldTasks);
    EXPECT_EQ(rig.h.session.definitionChanged, 1);

    SchedulerRig again;  // the disk trouble is over: the next save writes the edit
    again.useTasks(*SchedulerRig::independentTasks(2));
    again.h.disk.failAt(DiskOp::Write, 1, error);
    again.type("T\rA\rNew\rS\r\r");
    again.h.keys.press(Key::chr(kEsc));
    again.type("S\r\r");
    again.run();
    EXPECT_EQ(again.savedTasks().size(), 3u);
    EXPECT_EQ(again.h.session.definitionChanged, 0);
    EXPECT_NE(again.at(24, 2, 9), "ERROR-035") << "a save that worked says nothing";
  }
}

}  // namespace
}  // namespace kv6::test

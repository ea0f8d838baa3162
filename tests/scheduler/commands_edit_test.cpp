// Add, change, delete and finish through the task and finish forms, read back from the screen
// and from the saved task file.
#include <gtest/gtest.h>

#include "common/project_file.h"
#include "platform/keys.h"
#include "tests/scheduler/scheduler_rig.h"

namespace kv6::test {
namespace {

// Types a task into the add form: description, then duration, then the dependencies.
void addTask(SchedulerRig& rig, const std::string& command, const std::string& description,
             const std::string& duration, const std::string& dependencies = "") {
  // The keys are only queued here and are played when the caller calls run(). The two tabs pass
  // over the field between description and duration, so that field stays as it was offered.
  rig.type(command + "\r" + description + "\t\t" + duration);
  if (!dependencies.empty()) {
    // End goes straight from the duration to the first dependency field. Without it the text would
    // land in the duration.
    rig.press(scan::End);
    rig.type(dependencies);
  }
  // One RETURN accepts the whole form from whichever field the cursor is in, so the fields after
  // it need no keys.
  rig.type("\r");
}

// Starts follow from the chain: task 1 covers periods 1-2, task 2 starts at 1 + 2 = 3 and covers
// 3-5, task 3 starts at 3 + 3 = 6. The one-period last task makes the project length 6. The file
// is read back, which shows that the save wrote computed dates and not just the typed fields.
TEST(AddTask, NewProjectChainSavedWithItsSchedule) {
  SchedulerRig rig;
  addTask(rig, "A", "First", "2");
  addTask(rig, "A", "Second", "3", "1");
  addTask(rig, "A", "Third", "1", "2");
  rig.type("S\r\r");
  EXPECT_EQ(rig.run(), "");
  bool endFound = false;
  std::vector<TaskRecord> saved = rig.savedTasks("B:TEST.KVT", &endFound);
  ASSERT_EQ(saved.size(), 3u);
  EXPECT_TRUE(endFound);
  const int numbers[] = {1, 2, 3};
  const float starts[] = {1, 3, 6};
  const int floats[] = {0, 0, 9997};
  const float durations[] = {2, 3, 1};
  const char* descriptions[] = {"First", "Second", "Third"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(saved[i].taskNumber, numbers[i]);
    EXPECT_FLOAT_EQ(saved[i].earlyStart, starts[i]) << "task " << i + 1;
    EXPECT_EQ(saved[i].floatCode, floats[i]) << "task " << i + 1;
    EXPECT_FLOAT_EQ(saved[i].duration, durations[i]);
    EXPECT_EQ(saved[i].description, descriptions[i]);
  }
  // Dependency slots count from 1, so the first predecessor is in [1], while the saved vector
  // itself counts from 0.
  EXPECT_EQ(saved[1].dependencies[1], 1);
  EXPECT_EQ(saved[2].dependencies[1], 2);
  DefinitionRead def = readProjectDefinition(rig.h.disk, "B:TEST.KVP");
  ASSERT_EQ(def.error, 0);
  EXPECT_EQ(def.definition.version, "2.0");
  EXPECT_EQ(def.definition.projectLength, " 6");
  EXPECT_EQ(def.definition.percentComplete, " 0");
  // A successful save clears both the changed flag and the new-project mark.
  EXPECT_EQ(rig.h.session.definitionChanged, 0);
  EXPECT_EQ(rig.h.session.newProject, "");
}

// The keys end while the form is still open, so the screen shows the form with its presets. The
// new number is one above the highest in use (3 + 1 = 4), whatever place the command names.
TEST(AddTask, HeadingAndDefaultDuration) {
  SchedulerRig rig;
  rig.useTasks(*SchedulerRig::independentTasks(3));
  rig.run("A2\r");
  EXPECT_AT(rig, 1, 2, " ADD  ");
  EXPECT_AT(rig, 18, 8, " Adding Task 4 After Task 2 ");
  EXPECT_AT(rig, 19, 2, " Description ");
  EXPECT_AT(rig, 20, 40, "1     ");
  EXPECT_AT(rig, 18, 50, " Dependencies ");
  EXPECT_AT(rig, 18, 64, "  Resource/Qty  ");
}

// The number after A names a task, not a position, and the two differ here because the table is
// displayed as 1, 3, 2. A0 puts the new task first and a bare A puts it last. The new task is
// number 4 in each case.
TEST(AddTask, PlacesTheNewTaskByTheCommand) {
  struct Case {
    const char* command;
    std::vector<int> order;
  } cases[] = {
      {"A3", {1, 3, 4, 2}},  // task 3 stands at position 2: the new task goes to position 3
      {"A0", {4, 1, 3, 2}},
      {"A", {1, 3, 2, 4}},
  };
  for (const auto& c : cases) {
    SchedulerRig rig;
    rig.useTasks(*makeTable({{1, 1}, {3, 1}, {2, 1}}));
    addTask(rig, c.command, "New", "1");
    rig.run();
    // The list starts on screen row 5, with the task number right-aligned in columns 2-4, hence
    // "%3d".
    for (std::size_t i = 0; i < c.order.size(); ++i) {
      char expected[8];
      std::snprintf(expected, sizeof expected, "%3d", c.order[i]);
      EXPECT_EQ(rig.at(5 + static_cast<int>(i), 2, 3), expected) << c.command << " position " << i + 1;
    }
  }
}

// An opened form counts as an entry once something is typed. RETURN alone leaves the table empty,
// while a single letter creates task 1 with the preset duration.
TEST(AddTask, EmptyTableGetsTaskOneAndAnUntouchedFormAddsNothing) {
  SchedulerRig rig;
  rig.run("A\r\r");
  EXPECT_AT(rig, 5, 2, "   ") << "RETURN without typing adds nothing";

  SchedulerRig typed;
  typed.run("A\rX\r");
  EXPECT_AT(typed, 5, 2, "  1");
  EXPECT_AT(typed, 5, 27, "  1.00") << "default duration";
  EXPECT_EQ(typed.h.session.definitionChanged, 1);
}

// The Command field of the task form takes the next command; typing only there is no entry of
// a task: the add adds nothing and the change stores nothing, and the command is carried out.
TEST(TaskForm, ACommandTypedAloneIntoTheCommandFieldEntersNoTask) {
  for (const char* command : {"A\r", "A0\r", "C2\r"}) {
    SCOPED_TRACE(command);
    SchedulerRig rig;
    rig.useTasks(*SchedulerRig::independentTasks(2));
    rig.type(command);
    rig.press(scan::ShiftTab);  // from the description back to the Command field
    rig.type("G\r");
    EXPECT_EQ(rig.run(), "");
    EXPECT_AT(rig, 1, 10, " GRAPH ");
    EXPECT_AT(rig, 5, 13, "Task 1 ");
    EXPECT_AT(rig, 6, 13, "Task 2 ");
    EXPECT_EQ(rig.at(7, 2, 30), std::string(30, ' ')) << "no task was added";
    EXPECT_EQ(rig.h.session.definitionChanged, 0);
  }

  SchedulerRig both;  // a task typed and a command: the task is added, then the command runs
  both.useTasks(*SchedulerRig::independentTasks(2));
  both.type("A\rNew");
  both.press(scan::ShiftTab);
  both.type("G\r");
  both.run();
  EXPECT_AT(both, 1, 10, " GRAPH ");
  EXPECT_AT(both, 7, 13, "New ");
  EXPECT_EQ(both.h.session.definitionChanged, 1);
}

// "Before" refers to the display order. Each case enters 2 as the dependency: for A1 the new task
// would stand between 1 and 2, so task 2 comes after it, and for A0 nothing stands before it. The
// form stays open with the error, so the entry can be corrected.
TEST(AddTask, DependenciesMustStandBefore) {
  struct Case {
    const char* keys;
    const char* what;
  } cases[] = {
      {"C1\r", "a dependency on a later task"},
      {"C2\r", "a dependency on itself"},
      {"A1\r", "a new task depending on a task after its place"},
      {"A0\r", "a new first task depending on anything"},
  };
  for (const auto& c : cases) {
    SchedulerRig rig;
    rig.useTasks(*SchedulerRig::independentTasks(3));
    rig.type(c.keys);
    rig.press(scan::End);
    rig.type("2\r");
    rig.run();
    EXPECT_AT(rig, 24, 2, "ERROR-014") << c.what;
    EXPECT_EQ(rig.at(1, 2, 6), c.keys[0] == 'C' ? " CHG  " : " ADD  ") << c.what << ": still in the form";
  }
}

// The task file ends at the first record whose description begins "KV6-EOF": a task described
// so would end the file at the next load, losing it and every task after it.
TEST(AddTask, ADescriptionBeginningWithTheEndMarkIsRefused) {
  SchedulerRig rig;
  addTask(rig, "A", "First", "2");
  addTask(rig, "A", "KV6-EOF party", "1");
  rig.run();
  EXPECT_AT(rig, 24, 2, "ERROR-067");
  EXPECT_EQ(rig.at(1, 2, 6), " ADD  ") << "still in the form";

  // The same, corrected (the mark no longer at the start): the task is taken, and the saved
  // file keeps all three tasks.
  SchedulerRig saving;
  addTask(saving, "A", "First", "2");
  addTask(saving, "A", "KV6-EOF party", "1");
  saving.type("Party KV6-EOF\r");
  addTask(saving, "A", "Third", "1");
  saving.type("S\r\r");
  saving.run();
  bool endFound = false;
  std::vector<TaskRecord> saved = saving.savedTasks("B:TEST.KVT", &endFound);
  EXPECT_TRUE(endFound);
  ASSERT_EQ(saved.size(), 3u);
  EXPECT_EQ(saved[1].description, "Party KV6-EOF");
  EXPECT_EQ(saved[2].description, "Third");
}

// Typing 7, leaving a field empty and then typing 2 must be stored as 2, 7 in slots 1 and 2. Other
// tests rely on this packing when they read a single predecessor from slot 1.
TEST(AddTask, DependenciesAreStoredInOrderWithoutGaps) {
  SchedulerRig rig;
  rig.useTasks(*SchedulerRig::independentTasks(7));
  rig.type("A\rEight");
  rig.press(scan::End);
  rig.type("7\t\t2\r");
  rig.type("S\r\r");
  rig.run();
  std::vector<TaskRecord> saved = rig.savedTasks();
  ASSERT_EQ(saved.size(), 8u);
  const TaskRecord& eight = saved[7];
  EXPECT_EQ(eight.taskNumber, 8);
  EXPECT_EQ(eight.dependencies[1], 2);
  EXPECT_EQ(eight.dependencies[2], 7);
  // The remaining slots up to 10 must be zero, since zero marks an unused slot.
  for (int k = 3; k <= 10; ++k) EXPECT_EQ(eight.dependencies[k], 0) << "slot " << k;
}

// A resource code is checked when the form is accepted, against the rig's resource table. WELD is
// in that table and XYZ is not.
TEST(AddTask, ResourcesAreCheckedAndStored) {
  SchedulerRig rig;
  rig.type("A\rWeld");
  rig.press(scan::End);
  rig.press(scan::End);  // from the dependencies to the first resource code
  rig.type("XYZ\r");
  rig.run();
  EXPECT_AT(rig, 24, 2, "ERROR-021") << "a code not in the resource table";

  // A new rig is used because the first one is left in its open form by the error, where S would
  // be taken as form input and not as the save command.
  SchedulerRig good;
  good.type("A\rWeld");
  good.press(scan::End);
  good.press(scan::End);
  good.type("WELD2.5\r");  // the 4-long code field advances to its quantity
  good.type("S\r\r");
  good.run();
  std::vector<TaskRecord> saved = good.savedTasks();
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].resourceCodes[1], "WELD");
  EXPECT_FLOAT_EQ(saved[0].resourceQuantities[1], 2.5f);
}

TEST(ChangeTask, PresetsWithoutLeadingBlanksAndKeepsProgress) {
  // A row gives number, duration, dependencies, start period, offset and finish period. Task 2
  // therefore has offset -2 and finish 9; the other values are set on the task afterwards.
  auto table = makeTable({{1, 2}, {2, 3.5f, {1}, 0, -2, 9}});
  table->task(2).cost = 250;
  table->task(2).percentDone = 100;
  table->task(2).reference = "REF";
  SchedulerRig rig;
  rig.useTasks(*table);
  // This run opens the form without accepting it, so the presets can be read. They are
  // left-aligned, and the trailing blanks in the expected text show that nothing else follows in
  // the field.
  rig.run("C2\r");
  EXPECT_AT(rig, 18, 8, " Changing Task 2 ");
  EXPECT_AT(rig, 19, 16, "Task 2 ");
  EXPECT_AT(rig, 20, 16, "REF ");
  EXPECT_AT(rig, 20, 40, "3.5   ");
  EXPECT_AT(rig, 21, 16, "-2 ");
  EXPECT_AT(rig, 23, 16, "250    ");
  EXPECT_AT(rig, 19, 50, "1   ");

  SchedulerRig changed;
  changed.useTasks(*table);
  // Just the description is typed. The finish period, percent done, offset and cost must come
  // through the accepted form unchanged.
  changed.run("C2\rRenamed\rS\r\r");
  std::vector<TaskRecord> saved = changed.savedTasks();
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(saved[1].description, "Renamed");
  EXPECT_FLOAT_EQ(saved[1].finishPeriod, 9);
  EXPECT_EQ(saved[1].percentDone, 100);
  EXPECT_EQ(saved[1].offset, -2);
  EXPECT_FLOAT_EQ(saved[1].cost, 250);
}

// Before the delete, task 3 starts at 6, after task 2 (3 + 3). With that dependency gone it
// follows task 1 alone, at 1 + 2 = 3. Its number stays 3 although it is now second in the list,
// because deleting does not renumber.
TEST(DeleteTask, RemovesTheTaskFromItsSuccessors) {
  // 1 -> 2 -> 3 and 1 -> 3: deleting 2 leaves 3 depending on 1 only, now starting at 3.
  SchedulerRig rig;
  rig.h.session.initialScreen = "G";
  rig.useTasks(*makeTable({{1, 2}, {2, 3, {1}}, {3, 1, {1, 2}}}));
  rig.run("D2\rS\r\r");
  std::vector<TaskRecord> saved = rig.savedTasks();
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(saved[1].taskNumber, 3);
  EXPECT_EQ(saved[1].dependencies[1], 1);
  EXPECT_EQ(saved[1].dependencies[2], 0);
  EXPECT_FLOAT_EQ(saved[1].earlyStart, 3);
  EXPECT_AT(rig, 6, 2, "  3");
}

// The keys open and fill in the finish form but do not save. "offered" is the text preset in the
// period field, and "finish" is the value expected in the saved file.
struct FinishCase {
  const char* what;
  const char* scale;
  const char* keys;
  const char* offered;
  float finish;
  int percent;
};

// On the day scale the form shows the last day worked, and the stored finish is one more: 7 is
// stored as 8. On the week scale the number is stored without a shift. Rounding comes first, so
// 7.5 becomes 8 and then 9 by day, or stays 8 by week. The date 12/09/86 is the seventh weekday
// from 12/01/86, so it is also stored as 8. Below 100 percent no finish is stored.
TEST(FinishTask, DefaultPeriodAndStoredFinish) {
  // Task 2 is planned for periods 5-7 (early start 5, duration 3).
  const FinishCase cases[] = {
      {"day scale offers the last day worked", "D", "F2\r\r", "7", 8, 100},
      {"week scale offers the early finish", "W", "F2\r\r", "8", 8, 100},
      {"a fractional period is rounded up, plus the day shift", "D", "F2\r\t7.5\r", "7", 9, 100},
      {"a fractional period on the week scale", "W", "F2\r\t7.5\r", "8", 8, 100},
      {"a date on the day scale", "D", "F2\r\t12/09/86\r", "7", 8, 100},
      {"in progress", "D", "F2\r60 \r", "7", 0, 60},
  };
  for (const auto& c : cases) {
    // Two sessions run for each case: this one stops in the open form to read what it offers, and
    // the second plays the full keys and saves.
    SchedulerRig rig(c.scale);
    rig.useTasks(*makeTable({{1, 4}, {2, 3, {1}}}));
    rig.run("F2\r");
    // The offered text is padded to the full 8 columns, so leftover characters would fail the
    // comparison. It must be no longer than 8, because the subtraction is unsigned.
    EXPECT_EQ(rig.at(21, 40, 8), std::string(c.offered) + std::string(8 - std::string(c.offered).size(), ' '))
        << c.what;
    EXPECT_AT(rig, 20, 40, "100") << c.what;
    EXPECT_AT(rig, 18, 30, " Finishing Task 2 ") << c.what;

    SchedulerRig done(c.scale);
    done.useTasks(*makeTable({{1, 4}, {2, 3, {1}}}));
    done.run(std::string(c.keys) + "S\r\r");
    std::vector<TaskRecord> saved = done.savedTasks();
    ASSERT_EQ(saved.size(), 2u) << c.what;
    EXPECT_FLOAT_EQ(saved[1].finishPeriod, c.finish) << c.what;
    EXPECT_EQ(saved[1].percentDone, c.percent) << c.what;
  }
}

// A daily calendar from 01/03/83 ends with period 400 on 07/13/84. A later date in the task
// form's start date or the finish form's date is refused with message 37, as other bad dates
// are refused; the calendar's last day is still taken.
TEST(DatesInForms, ADateAfterTheCalendarIsRefusedWithItsReason) {
  struct Case {
    const char* what;
    std::string keys;  // after the project of tasks 1 and 2 (2 depends on 1) is loaded
    bool refused;
  };
  // Two tabs lead from the description to the duration and two more from there to the start date,
  // passing over the offset. A case only has to append the date and RETURN.
  const std::string start = "A\rLate\t\t1\t\t";  // description, duration, offset, start date
  const Case cases[] = {
      {"fixed start after the calendar", start + "12/30/84\r", true},
      {"fixed start the day after the last period", start + "7/14/84\r", true},
      {"fixed start on the last period", start + "7/13/84\r", false},
      {"finish after the calendar", "F2\r\t12/30/84\r", true},
      {"finish on the last period", "F2\r\t7/13/84\r", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SchedulerRig rig("D", "010383");
    rig.useTasks(*makeTable({{1, 4}, {2, 3, {1}}}));
    rig.run(c.keys);
    // An accepted date is not checked on this rig; its result is read from the saved file below.
    if (c.refused) {
      EXPECT_AT(rig, 24, 2, "ERROR-037  DATE OR PERIOD IS BEYOND THE END OF THE PROJECT CALENDAR.");
      EXPECT_AT(rig, 1, 2, c.keys[0] == 'A' ? " ADD  " : " FIN  ") << "still in the form";
    }
    // The same keys, then ESC for a refused form (leaving it without changes), and a save.
    SchedulerRig saving("D", "010383");
    saving.useTasks(*makeTable({{1, 4}, {2, 3, {1}}}));
    // ESC must come before S for a refused form: while the form is open, S would go into it and
    // nothing would be saved.
    saving.run(c.keys + (c.refused ? "\x1b" : "") + "S\r\r");
    const std::vector<TaskRecord> saved = saving.savedTasks();
    if (c.refused) {
      ASSERT_EQ(saved.size(), 2u);
      // The refused entry leaves no trace: no third task, no finish on task 2, and its start still
      // at 1 + 4 = 5.
      EXPECT_FLOAT_EQ(saved[1].finishPeriod, 0);
      EXPECT_FLOAT_EQ(saved[1].earlyStart, 5);
    } else if (c.keys[0] == 'A') {
      ASSERT_EQ(saved.size(), 3u);
      // 7134 is the stored form of 7/13/84. The schedule then places the task in period 400, the
      // last one of the calendar.
      EXPECT_EQ(saved[2].startDate, 7134);
      EXPECT_FLOAT_EQ(saved[2].earlyStart, 400);
    } else {
      ASSERT_EQ(saved.size(), 2u);
      // The day shift is added after the limit is applied, so a stored finish can be one more than
      // the number of periods.
      EXPECT_FLOAT_EQ(saved[1].finishPeriod, 401) << "the last day worked, plus the day shift";
    }
  }
}

// Going back below 100 percent must remove the stored finish of 12, or the task would keep its
// finished dates. Once it is cleared, task 2 is scheduled from task 1 again and starts at 1 + 4 =
// 5.
TEST(FinishTask, BackToFiftyPercentClearsTheFinish) {
  auto table = makeTable({{1, 4}, {2, 3, {1}, 0, 0, 12}});
  table->task(2).percentDone = 100;
  SchedulerRig rig;
  rig.useTasks(*table);
  rig.run("F2\r");
  EXPECT_AT(rig, 21, 40, "11 ") << "a finished task offers its finish period less the day shift";
  SchedulerRig back;
  back.useTasks(*table);
  // The blank after 50 covers the last digit of the preset 100.
  back.run("F2\r50 \rS\r\r");
  std::vector<TaskRecord> saved = back.savedTasks();
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_FLOAT_EQ(saved[1].finishPeriod, 0);
  EXPECT_EQ(saved[1].percentDone, 50);
  EXPECT_FLOAT_EQ(saved[1].earlyStart, 5) << "scheduled again from its predecessor";
}

// Task 2 stands between an unfinished predecessor and a finished successor, so both warnings apply
// at once, each on its own row. In the quiet case task 1 has no predecessor and its successor is
// unfinished, so both rows stay blank.
TEST(FinishTask, WarningsAboutPredecessorsAndSuccessors) {
  auto table = makeTable({{1, 2}, {2, 3, {1}}, {3, 1, {2}, 0, 0, 8}});
  table->task(3).percentDone = 100;
  SchedulerRig rig;
  rig.useTasks(*table);
  rig.run("F2\r");
  EXPECT_AT(rig, 22, 12, " WARNING-017  Task 2 Has Unfinished Predecessors. ");
  EXPECT_AT(rig, 23, 12, " WARNING-017  Task 2 Has Finished Successors. ");
  EXPECT_EQ(rig.attr(22, 13), makeAttr(6 + 16, 0));

  SchedulerRig quiet;
  quiet.useTasks(*makeTable({{1, 2}, {2, 3, {1}}}));
  quiet.run("F1\r");
  EXPECT_EQ(quiet.at(22, 12, 20), std::string(20, ' '));
  EXPECT_EQ(quiet.at(23, 12, 20), std::string(20, ' '));
}

// A description starting with ">" names another project, here OTHER, whose definition file
// supplies the progress. The typed 100 must not replace the 25 read from that file, and no finish
// period is stored.
TEST(FinishTask, ForwardLinkTaskOnlyMarksTheProjectChanged) {
  auto table = makeTable({{1, 2}});
  table->task(1).description = ">OTHER";
  SchedulerRig rig;
  // The linked definition has to be on the disk before the session runs. Its last field, " 25", is
  // the percentage the test expects back.
  rig.h.putFile("B:OTHER.KVP",
                "\"PROJECT\"\r\n\"2.0\",\"X\"\r\n\"OTHER\"\r\n\"\"\r\n\"120186\"\r\n\"WEEK\"\r\n\"RES\"\r\n\"D\"\r\n"
                "\"Y\"\r\n\"\"\r\n\" 4\"\r\n\" 25\"\r\n");
  rig.useTasks(*table);
  rig.run("F1\r100\rS\r\r");
  std::vector<TaskRecord> saved = rig.savedTasks();
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].percentDone, 25) << "progress comes from the linked project";
  EXPECT_FLOAT_EQ(saved[0].finishPeriod, 0);
}

}  // namespace
}  // namespace kv6::test

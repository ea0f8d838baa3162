// The scheduler's start-up: the task file, the monthly start date, link tasks whose projects
// are missing, the diagnostic start date and the first screen.
#include <gtest/gtest.h>

#include "platform/keys.h"
#include "tests/scheduler/scheduler_rig.h"

namespace kv6::test {
namespace {

std::string definitionFile(const std::string& name, const std::string& start, const std::string& length,
                           const std::string& percent) {
  DefinitionText d;
  d.name = name;
  d.start = start;
  d.calendar = "WEEK";
  d.resources = "RES";
  d.length = length;
  d.percent = percent;
  return d.bytes();
}

TEST(StartUp, MissingTaskFileGoesToTheErrorScreen) {
  SchedulerRig rig;
  rig.h.session.newProject = "";
  EXPECT_EQ(rig.run(), "KV6E");
  EXPECT_EQ(rig.h.session.missingFile, "B:TEST.KVT");
}

TEST(StartUp, MonthlyScaleStartsOnTheFirstOfTheMonth) {
  SchedulerRig rig("M", "121586");
  rig.useTasks(*SchedulerRig::independentTasks(1));
  rig.run();
  EXPECT_EQ(rig.h.session.startDate, "120186");
  EXPECT_AT(rig, 1, 53, " Completion: 01/01/87 - 2 ") << "month 2 begins 01/01/87; no day shift";
}

TEST(StartUp, MissingLinkedProjectShowsMessage48Once) {
  auto table = makeTable({{1, 3}, {2, 2, {1}}});
  table->task(2).description = "<PLANT";
  SchedulerRig rig;
  rig.useTasks(*table);
  rig.run();
  EXPECT_AT(rig, 24, 2, "WARNING-048");
  EXPECT_AT(rig, 6, 13, "<PLANT ******");

  SchedulerRig next;
  next.useTasks(*table);
  next.run("T\r");
  EXPECT_AT(next, 24, 2, std::string(11, ' ')) << "shown once only";
}

// A task file of records with the given numbers, in this order, and the end record.
std::string recordsNumbered(const std::vector<int>& numbers) {
  std::string bytes;
  TaskRecord r;
  for (int n : numbers) {
    r.taskNumber = static_cast<int16_t>(n);
    r.description = "Task " + std::to_string(n);
    r.duration = 1;
    bytes += encodeTaskRecord(r);
  }
  return bytes + encodeEndRecord(numbers.empty() ? nullptr : &r);
}

std::vector<int> numbersFrom(int first, int last) {
  std::vector<int> out;
  for (int n = first; n <= last; ++n) out.push_back(n);
  return out;
}

// Records the table cannot hold are named, with how many and why, on the first frame: before
// any command, so before anything can save the table without them.
TEST(StartUp, TaskRecordsLeftOutAtLoadAreNamedBeforeAnyCommand) {
  struct Case {
    const char* what;
    std::vector<int> numbers;
    int kept;
    std::string message;  // "" = no message
  };
  std::vector<int> withRepeats = {1, 2, 2, 3, 1};
  std::vector<int> both = numbersFrom(1, 250);
  for (int n : {0, -3, 251, 17}) both.push_back(n);
  // The widest line: no more records than the load reads, so each count has at most four
  // digits; here both have four (task 1 then 2047 times again, and 2048 records numbered 300).
  static_assert(kMostRecordsRead <= 9999);
  std::vector<int> widest(kMostRecordsRead / 2, 1);
  widest.resize(kMostRecordsRead, 300);
  const Case cases[] = {
      {"300 records numbered 1..300", numbersFrom(1, 300), 250,
       "WARNING-053  LEFT OUT: 50 RECORDS NUMBERED OUTSIDE 1-250, 0 REPEATED."},
      {"two records repeat a task number", withRepeats, 3,
       "WARNING-053  LEFT OUT: 0 RECORDS NUMBERED OUTSIDE 1-250, 2 REPEATED."},
      {"numbers below 1, above 250 and repeated", both, 250,
       "WARNING-053  LEFT OUT: 3 RECORDS NUMBERED OUTSIDE 1-250, 1 REPEATED."},
      {"four-digit counts", widest, 1,
       "WARNING-053  LEFT OUT: 2048 RECORDS NUMBERED OUTSIDE 1-250, 2047 REPEATED."},
      {"a whole file", numbersFrom(1, 250), 250, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SchedulerRig rig;
    rig.h.session.newProject = "";
    rig.h.putFile("B:TEST.KVT", recordsNumbered(c.numbers));
    EXPECT_EQ(rig.run(), "");  // waiting for the first command
    // The whole message on the line, blanks after it.
    std::string shown = rig.at(24, 2, 78);
    shown.erase(shown.find_last_not_of(' ') + 1);
    EXPECT_EQ(shown, c.message);
    // Nothing left out without the notice: a run that saves at once writes the kept records,
    // and they and the ones the notice counts add up to the file.
    rig.run("S\r\r");
    bool endFound = false;
    EXPECT_EQ(static_cast<int>(rig.savedTasks("B:TEST.KVT", &endFound).size()), c.kept);
    EXPECT_TRUE(endFound);
  }
}

TEST(StartUp, LeftOutRecordsComeBeforeTheMissingLinkedProject) {
  auto table = makeTable({{1, 3}, {2, 2, {1}}});
  table->task(2).description = "<PLANT";
  SchedulerRig rig;
  rig.useTasks(*table);
  std::string bytes = rig.h.readFile("B:TEST.KVT");
  // Record 2 again in place of the end record, then the end record.
  bytes.insert(122 * 2, bytes.substr(122, 122));
  rig.h.putFile("B:TEST.KVT", bytes);
  rig.run();
  EXPECT_AT(rig, 24, 2, "WARNING-053  LEFT OUT: 0 RECORDS NUMBERED OUTSIDE 1-250, 1 REPEATED.");
  rig.run("T\r");
  EXPECT_AT(rig, 24, 2, "WARNING-064  THE TASK FILE AS FOUND IS KEPT IN B:TEST! ");
  rig.run("T\rT\r");  // each run starts the scheduler afresh
  EXPECT_AT(rig, 24, 2, "WARNING-048");
}

TEST(StartUp, LinkedProjectsGiveTheirLengthAndProgress) {
  auto table = makeTable({{1, 3}, {2, 2, {1}}, {3, 1, {}, 4}});
  table->task(2).description = "<PLANT";
  table->task(3).description = ">DONE";
  SchedulerRig rig;
  rig.h.putFile("B:PLANT.KVP", definitionFile("PLANT", "120186", " 5", " 40"));
  rig.h.putFile("B:DONE.KVP", definitionFile("DONE", "120386", " 2", " 100"));
  rig.useTasks(*table);
  rig.run("S\r\r");
  std::vector<TaskRecord> saved = rig.savedTasks();
  ASSERT_EQ(saved.size(), 3u);
  EXPECT_FLOAT_EQ(saved[1].duration, 5) << "length of the linked project";
  EXPECT_EQ(saved[1].description, "<PLANT PLANT");
  EXPECT_EQ(saved[2].description, ">DONE DONE");
  EXPECT_FLOAT_EQ(saved[2].finishPeriod, 5) << "finished: start period 3 (12/03/86) + length 2";
  EXPECT_EQ(saved[2].percentDone, 100);
  EXPECT_AT(rig, 24, 2, std::string(11, ' '));
}

TEST(StartUp, DiagnosticStartDateShowsMemoryAndCapacity) {
  SchedulerRig rig("D", "010180");
  rig.h.machine.freeMemory = 12000;  // capacity 200
  rig.run();
  EXPECT_AT(rig, 1, 2, " 12000 200 ");

  SchedulerRig usual;
  usual.h.machine.freeMemory = 12000;
  usual.run();
  EXPECT_AT(usual, 1, 2, " MENU ");
  EXPECT_AT(usual, 1, 40, " Avail: 200  ");
}

TEST(StartUp, AddingWithFewTasksLeftRingsTheBell) {
  struct Case {
    int capacity;
    std::size_t bells;
  } cases[] = {{9, 0}, {8, 1}};  // with 3 tasks: 6 and 5 available when the add starts
  for (const auto& c : cases) {
    SchedulerRig rig;
    rig.h.machine.freeMemory = 2000 + 50L * c.capacity;
    rig.useTasks(*SchedulerRig::independentTasks(3));
    rig.run("A\rNew\r");
    EXPECT_EQ(rig.bells(), c.bells) << "capacity " << c.capacity;
    EXPECT_AT(rig, 8, 2, "  4");
  }
}

TEST(StartUp, AddingALinkTaskToAMissingProjectStaysInTheForm) {
  SchedulerRig rig;
  rig.run("A\r>NOWHERE\r");
  EXPECT_AT(rig, 24, 2, "WARNING-048");
  EXPECT_AT(rig, 1, 2, " ADD  ");
  EXPECT_EQ(rig.h.machine.screen.cursorRow(), 19);
  EXPECT_EQ(rig.h.machine.screen.cursorCol(), 16) << "the focus is back on the description";
  EXPECT_EQ(rig.h.session.definitionChanged, 0);

  SchedulerRig found;
  found.h.putFile("B:DONE.KVP", definitionFile("DONE", "120386", " 2", " 100"));
  found.run("A\r>DONE\rS\r\r");
  std::vector<TaskRecord> saved = found.savedTasks();
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].description, ">DONE DONE");
  EXPECT_FLOAT_EQ(saved[0].duration, 2);
  EXPECT_FLOAT_EQ(saved[0].finishPeriod, 5) << "a link to a finished project is finished on entry";
  EXPECT_EQ(saved[0].percentDone, 100);
}

// A missing linked project is not an error for the user: however many there are, and however
// often a link name is mistyped, the scheduler never reaches the error screen.
TEST(StartUp, MissingLinkedProjectsNeverReachTheErrorScreen) {
  auto links = [](int n) {
    auto table = SchedulerRig::independentTasks(n);
    for (int i = 1; i <= n; ++i) table->task(i).description = "<GONE" + std::to_string(i);
    return table;
  };
  SchedulerRig many;
  many.useTasks(*links(22));
  EXPECT_EQ(many.run(), "");
  EXPECT_EQ(many.h.running, "KV6S");
  EXPECT_AT(many, 24, 2, "WARNING-048");

  // Nineteen at load, then a new task whose link name is mistyped twice: the form stays, and
  // the task is added once the name is put right.
  SchedulerRig typing;
  typing.h.putFile("B:DONE.KVP", definitionFile("DONE", "120386", " 2", " 100"));
  typing.useTasks(*links(19));
  EXPECT_EQ(typing.run("A\r>NOWHERE\r>NOPLACE\r>DONE  \rS\r\r"), "");
  EXPECT_EQ(typing.h.running, "KV6S");
  std::vector<TaskRecord> saved = typing.savedTasks();
  ASSERT_EQ(saved.size(), 20u) << typing.h.screenText();
  EXPECT_EQ(saved[19].description, ">DONE DONE");
}

}  // namespace
}  // namespace kv6::test

namespace kv6::test {
namespace {

TEST(StartUp, StatusBoxesAreDrawnOnThePageShownDuringStartUp) {
  struct Case {
    const char* criticalPath;
    const char* last;
  } cases[] = {{"Y", " Computing Critical Path "}, {"N", " Computing Today's Period "}};
  for (const auto& c : cases) {
    SchedulerRig rig;
    rig.h.session.criticalPath = c.criticalPath;
    rig.useTasks(*SchedulerRig::independentTasks(2));
    rig.run();
    // With two pages the first screen is drawn on page 1; page 0 keeps the last status box.
    std::string row = rig.h.machine.screen.rowText(12, 0);
    std::string expected = c.last;
    EXPECT_EQ(row.substr(4, expected.size()), expected) << c.criticalPath;
    EXPECT_EQ(rig.h.machine.screen.cell(0, 12, 6).attr, makeAttr(0, 7)) << c.criticalPath;
    EXPECT_EQ(rig.h.machine.screen.activePage(), 1);
    EXPECT_EQ(rig.h.machine.screen.visiblePage(), 1) << "the form shows the page it is drawn on";
  }
}

TEST(StartUp, CommandTypedIntoACommandFormRunsAfterIt) {
  SchedulerRig rig;
  rig.h.session.initialScreen = "G";
  rig.type("A\rNew");
  rig.press(scan::ShiftTab);  // from the description back to the Command field
  rig.type("T\r");
  rig.run();
  EXPECT_AT(rig, 1, 10, " TASKS ");
  EXPECT_AT(rig, 5, 2, "  1");
  EXPECT_AT(rig, 5, 13, "New");
}

}  // namespace
}  // namespace kv6::test

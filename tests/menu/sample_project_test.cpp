// The sample project shipped on drive B (HOUSE.KVP and HOUSE.KVT) is made by this generator;
// the test keeps the checked-in files equal to what the generator and the task-file writer
// give today, and opens the sample from the main menu as a new user would.
//
// To write the files again after a deliberate change:
//   KV6_WRITE_SAMPLE=1 build-<you>/test_menu --gtest_filter='SampleProject.*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "common/calendar.h"
#include "common/calendar_file.h"
#include "common/project_file.h"
#include "common/task_file.h"
#include "scheduler/critical_path.h"
#include "tests/support/harness.h"

namespace kv6 {
namespace {

using test::dataFolder;
using test::Harness;
using test::StandInRegistry;

// A row's position in kHouse, counted from 1, is its task number, and dependencies refer to those
// numbers. Inserting or moving a row therefore means renumbering the dependencies that point past
// it. The lists do not own their elements; the arrays behind them live as long as kHouse because
// it is initialised directly at namespace scope.
struct SampleTask {
  const char* description;
  const char* reference;
  float duration;
  std::initializer_list<int> dependencies;
  std::initializer_list<std::pair<const char*, float>> resources;
  float cost;
  int percentDone;       // 100 = finished on schedule
  const char* fixedStart;  // MMDDYY or ""
};

// A house built on a Monday-to-Friday calendar from 3 November 1986.
const SampleTask kHouse[] = {
    {"Site survey", "S-01", 2, {}, {{"ENG ", 1}}, 400, 100, ""},
    {"Design drawings", "D-01", 8, {1}, {{"ENG ", 1}, {"PM  ", 0.5f}}, 1200, 100, ""},
    {"Building permit", "P-01", 10, {2}, {{"PM  ", 0.5f}}, 350, 100, ""},
    {"Order materials", "P-02", 3, {2}, {{"PM  ", 0.5f}}, 0, 100, ""},
    {"Clear site", "S-02", 3, {1}, {{"LAB ", 3}, {"TRK ", 1}}, 150, 100, ""},
    {"Excavate foundation", "F-01", 4, {3, 5}, {{"LAB ", 2}, {"CRNE", 1}}, 800, 100, ""},
    {"Pour footings", "F-02", 2, {6}, {{"LAB ", 3}, {"TRK ", 1}}, 2500, 100, ""},
    {"Foundation walls", "F-03", 5, {7}, {{"CARP", 2}, {"LAB ", 2}}, 3200, 60, ""},
    {"Underground plumbing", "U-01", 3, {8}, {{"PLMB", 2}}, 900, 0, ""},
    {"Pour slab", "F-04", 2, {9}, {{"LAB ", 3}, {"TRK ", 1}}, 2100, 0, ""},
    {"Deliver lumber", "M-01", 1, {4}, {{"TRK ", 1}}, 9500, 0, "121586"},
    {"Frame floors", "W-01", 5, {10, 11}, {{"CARP", 4}}, 1800, 0, ""},
    {"Frame walls", "W-02", 8, {12}, {{"CARP", 4}}, 2600, 0, ""},
    {"Frame roof", "W-03", 6, {13}, {{"CARP", 4}, {"CRNE", 1}}, 2400, 0, ""},
    {"Roofing", "R-01", 5, {14}, {{"CARP", 2}, {"LAB ", 2}}, 3900, 0, ""},
    {"Windows and doors", "W-04", 4, {13}, {{"CARP", 2}}, 5200, 0, ""},
    {"Rough plumbing", "U-02", 5, {13}, {{"PLMB", 2}}, 1500, 0, ""},
    {"Rough electrical", "E-01", 6, {13}, {{"ELEC", 2}}, 1700, 0, ""},
    {"Framing inspection", "I-01", 0, {17, 18}, {{"PM  ", 1}}, 0, 0, ""},
    {"Insulation", "N-01", 3, {15, 16, 19}, {{"LAB ", 2}}, 1100, 0, ""},
    {"Drywall", "N-02", 7, {20}, {{"CARP", 3}}, 2800, 0, ""},
    {"Interior trim", "N-03", 6, {21}, {{"CARP", 2}}, 1900, 0, ""},
    {"Painting", "N-04", 5, {22}, {{"LAB ", 3}}, 1300, 0, ""},
    {"Kitchen cabinets", "N-05", 4, {21}, {{"CARP", 2}}, 4600, 0, ""},
    {"Finish plumbing", "U-03", 3, {24}, {{"PLMB", 1}}, 2200, 0, ""},
    {"Finish electrical", "E-02", 3, {23}, {{"ELEC", 1}}, 900, 0, ""},
    {"Exterior siding", "X-01", 8, {16}, {{"CARP", 2}, {"LAB ", 1}}, 4100, 0, ""},
    {"Driveway and planting", "X-02", 5, {27}, {{"LAB ", 3}, {"TRK ", 1}}, 3000, 0, ""},
    {"Final inspection", "I-02", 1, {25, 26, 28}, {{"PM  ", 1}}, 150, 0, ""},
    {"Hand over to owner", "I-03", 0, {29}, {{"PM  ", 1}}, 0, 0, ""},
};

// The session is built from constants and the shipped calendar, so the same bytes come out on each
// run. A change to any value here or to CALENDAR.KVC can change the generated files.
SessionState sampleSession() {
  SessionState s;
  s.formatVersion = "2.0";
  s.installationText = "KV6 STANDARD INSTALLATION";
  s.dataDrive = "B";
  s.projectFile = "B:HOUSE.KVP";
  s.projectName = "New house at 14 Elm Street";
  s.projectLeader = "Pat Morgan";
  s.startDate = "110386";
  s.calendarFile = "CALENDAR";
  s.resourceFile = "RESOURCE";
  s.timeScale = "D";
  s.criticalPath = "Y";
  s.quickPrintReport = "OVERVIEW";
  // Binary mode keeps line ends and control bytes as they are in the file.
  std::ifstream in(dataFolder() / "B" / "CALENDAR.KVC", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  CalendarInput calendar;
  // ASSERT_TRUE cannot be used in a function that returns a value. A failed parse therefore marks
  // the calling test as failed, and the function goes on.
  EXPECT_TRUE(parseCalendarFile(bytes, calendar));
  // This comes last, when the start date and time scale are already in the session. sampleTable
  // needs the result for periodOfDate and periodCount.
  rebuildProjectCalendar(s, calendar);
  return s;
}

// The table is built in two passes around computeSchedule: the first enters the tasks, the second
// their progress. A finished task's finish period depends on its early start, which is known only
// after the first calculation.
std::unique_ptr<TaskTable> sampleTable(const SessionState& s) {
  auto table = std::make_unique<TaskTable>();
  int n = 0;
  for (const SampleTask& st : kHouse) {
    Task& t = table->tasks[++n];
    t.description = st.description;
    t.reference = st.reference;
    t.duration = st.duration;
    int slot = 0;
    for (int d : st.dependencies) t.dependencies[++slot] = static_cast<int16_t>(d);
    // Every slot first gets four blanks, the width of the padded codes such as "PM  ". Task 8 then
    // has "CARP" in slot 1 and "LAB " in slot 2, and the remaining slots stay blank.
    for (int r = 1; r <= kResourceSlots; ++r) t.resourceCodes[r] = "    ";
    slot = 0;
    for (auto [code, quantity] : st.resources) {
      t.resourceCodes[++slot] = code;
      t.resourceQuantities[slot] = quantity;
    }
    t.cost = st.cost;
    // An empty date leaves startPeriod at its default. Only task 11 has a date, and it must be
    // entered before the schedule is computed.
    if (*st.fixedStart) t.startPeriod = static_cast<int16_t>(periodOfDate(s, st.fixedStart));
    table->displayOrder[n] = static_cast<int16_t>(n);
  }
  table->taskCount = n;
  table->highestTask = n;
  // Finished tasks finish as scheduled; the others carry their percentage.
  computeSchedule(*table, s.periodCount);
  // The second pass walks the same rows, so the numbering starts again to match each row with its
  // task.
  n = 0;
  for (const SampleTask& st : kHouse) {
    Task& t = table->tasks[++n];
    t.percentDone = static_cast<int16_t>(st.percentDone);
    // A task of 8 periods with an early start of 10 would get the finish period 18. Task 8, at 60
    // percent, gets only its percentage.
    if (st.percentDone == 100) t.finishPeriod = t.earlyStart + t.duration;
  }
  // The schedule is computed again so that it takes the percentages and finish periods into
  // account.
  computeSchedule(*table, s.periodCount);
  return table;
}

// A file that cannot be opened gives an empty string, so it shows up as a difference in the
// comparison and not as a separate error.
std::string shipped(const char* name) {
  std::ifstream in(dataFolder() / "B" / name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(SampleProject, ShippedFilesAreWhatTheGeneratorWrites) {
  SessionState s = sampleSession();
  auto table = sampleTable(s);
  // The totals are computed before either file's bytes are made, so both writers work from the
  // same finished state.
  computeProjectTotals(*table, s);
  const std::string definition = projectFileBytes(s);
  const std::string tasks = taskFileBytes(*table, s);
  // Any value of the variable turns writing on, even "0" or an empty one, because only its
  // presence is tested.
  if (std::getenv("KV6_WRITE_SAMPLE")) {
    // Each stream is a temporary that closes at the end of its statement, so the comparisons below
    // read complete files. In a writing run they compare the files just written.
    std::ofstream(dataFolder() / "B" / "HOUSE.KVP", std::ios::binary) << definition;
    std::ofstream(dataFolder() / "B" / "HOUSE.KVT", std::ios::binary) << tasks;
  }
  EXPECT_EQ(shipped("HOUSE.KVP"), definition);
  EXPECT_EQ(shipped("HOUSE.KVT"), tasks);
}

TEST(SampleProject, ScheduleHasACriticalChainFloatAndAFixedStart) {
  SessionState s = sampleSession();
  auto table = sampleTable(s);
  // The limits below are looser than the present figures, so the sample can be edited without
  // touching them: seven tasks are at 100 percent where five are required, and the table has 30
  // tasks where 20 to 40 are allowed.
  int critical = 0, withFloat = 0, finished = 0;
  for (int n = 1; n <= table->taskCount; ++n) {
    const Task& t = table->tasks[n];
    if (t.floatCode == floatcode::critical) ++critical;
    if (t.floatCode >= 1 && t.floatCode <= floatcode::maxFreeFloat) ++withFloat;
    if (t.finished()) ++finished;
  }
  EXPECT_GE(critical, 8);
  EXPECT_GE(withFloat, 3);
  EXPECT_GE(finished, 5);
  EXPECT_GE(table->taskCount, 20);
  EXPECT_LE(table->taskCount, 40);
  // Task 11 waits only for task 4, whose chain takes 2 + 8 + 3 = 13 periods, while 15 December is
  // six weeks after the project start. The fixed date, not the dependency, therefore decides its
  // early start.
  const Task& lumber = table->tasks[11];
  EXPECT_TRUE(lumber.startFixed);
  EXPECT_EQ(lumber.earlyStartWhole, periodOfDate(s, "121586"));
  // The whole schedule has to fit inside the project calendar.
  EXPECT_LT(table->schedule.lengthPeriods, s.periodCount);
}

TEST(SampleProject, OpensFromTheMainMenuWithItsTasks) {
  Harness h;
  h.install("CONFIG.KV6");
  h.install("MESSAGES.KV6");
  for (const char* f : {"CALENDAR.KVC", "RESOURCE.KVR", "HOUSE.KVP", "HOUSE.KVT"})
    h.install(std::string("B/") + f, std::string("B:") + f);
  // The letter E in this cell makes the program start at the main menu. Without it the title
  // screen would take the first key.
  h.machine.screen.putCell(25, 2, 'E', 0x70);
  h.keys.type("4\r1\r\r");  // the only project on B, its definition unchanged
  StandInRegistry stops({"KV6S"});
  h.run("KV6C", stops.registry());
  ASSERT_EQ(stops.reached, std::vector<std::string>{"KV6S"});
  EXPECT_EQ(h.session.projectFile, "B:HOUSE.KVP");
  EXPECT_EQ(h.session.newProject, "");
  // The tasks are loaded into a fresh table with the session the menu left behind, which checks
  // that the hand-over is enough to find the file.
  auto table = std::make_unique<TaskTable>();
  LoadReport report = loadTasks(h.disk, h.session, *table);
  EXPECT_EQ(report.error, 0);
  EXPECT_EQ(report.droppedRecords, 0);
  EXPECT_EQ(report.droppedDependencies, 0);
  EXPECT_EQ(table->taskCount, 30);
  // Task 6 lists {3, 5}, so slot 2 holds 5. The next check shows that the padding blank of "LAB "
  // survives the file.
  EXPECT_EQ(table->tasks[6].dependencies[2], 5);
  EXPECT_EQ(table->tasks[28].resourceCodes[1], "LAB ");
}

}  // namespace
}  // namespace kv6

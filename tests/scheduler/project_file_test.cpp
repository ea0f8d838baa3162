/*
 * Exercises a project's round trip between the session, the task table and its two files: a text
 * definition (.KVP) and a task file of fixed-length records (.KVT). Tests either build a table and
 * save it, or put raw records on the harness's disk and load them, then compare bytes, session
 * fields and table contents. Loading depends on session state set beforehand: the project file
 * gives the task file's path, the project version its record layout, and the calendar turns dates
 * into periods. Schedules are computed before most saves because the definition stores the
 * project's length. The later tests inject disk errors, missing linked projects and damaged bytes,
 * and check what remains afterwards.
 */
#include "common/project_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "common/calendar.h"
#include "common/runtime.h"
#include "scheduler/critical_path.h"
#include "scheduler/task_table.h"
#include "tests/scheduler/task_table_fixture.h"
#include "tests/support/harness.h"

namespace kv6 {
namespace {

using test::makeTable;

// The last line gets its CR LF as well, which matters where the result is compared byte for byte
// with a saved file.
std::string crlf(std::initializer_list<std::string> lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

// A linked project whose figures the link tests rely on: its start, 01/10/83, is period 6 of the
// fixture's calendar, its length is 12 and it is complete unless another percentage is passed. The
// blank before a number is part of the stored text.
std::string plantDefinition(std::string_view release = "2.0", std::string_view percent = " 100") {
  test::DefinitionText d;
  d.release = release;
  d.name = "Plant Construction";
  d.leader = "J. Smith";
  d.start = "011083";
  d.length = " 12";
  d.percent = percent;
  return d.bytes();
}

// Gives each test its own harness and a session that describes B:PROJ.KVP. No project files exist
// at the start, so a test that loads must first put or save them.
class ProjectFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    SessionState& s = h.session;
    s.dataDrive = "B";
    s.formatVersion = "2.0";
    s.installationText = "TEST INSTALL";
    s.projectFile = "B:PROJ.KVP";
    // Chooses the record layout for a load: 122 bytes for 2.0, 100 bytes for 1.0. A test that puts
    // old records has to change this before it loads.
    s.projectVersion = "2.0";
    s.projectName = "Office move";
    s.projectLeader = "A. Lead";
    s.startDate = "010383";
    s.calendarFile = "CALENDAR";
    s.resourceFile = "RESOURCE";
    s.timeScale = "D";
    s.criticalPath = "Y";
    test::buildMondayToFriday(s);  // from 01/03/83: period 6 is 01/10/83
  }

  // Writes a task file of the given records followed by the end record.
  void putTasks(const std::vector<TaskRecord>& records, bool old = false,
                std::string_view path = "B:PROJ.KVT") {
    std::string bytes;
    for (const TaskRecord& r : records) bytes += old ? encodeOldTaskRecord(r) : encodeTaskRecord(r);
    // The end record is the last task's record with only the description replaced, so it carries
    // that task's number. That number counts towards highestTask on loading.
    TaskRecord end = records.empty() ? TaskRecord{} : records.back();
    end.description = "KV6-EOF";
    bytes += old ? encodeOldTaskRecord(end) : encodeTaskRecord(end);
    h.putFile(path, bytes);
  }

  static TaskRecord record(int number, float duration, std::vector<int> deps = {}) {
    TaskRecord r;
    r.taskNumber = static_cast<int16_t>(number);
    r.description = "Task " + std::to_string(number);
    r.duration = duration;
    // Slot 0 is left alone, as slots count from 1. Callers must pass no more numbers than there
    // are dependency slots.
    int k = 1;
    for (int d : deps) r.dependencies[k++] = static_cast<int16_t>(d);
    for (int k2 = 1; k2 <= kResourceSlots; ++k2) r.resourceCodes[k2] = "    ";
    return r;
  }

  // Loads into a new table, so that nothing left by an earlier load or by the test's own setup can
  // make a check pass. Any reference to a task of the old table is invalid after this call. Tests
  // that want errors to go through the scheduler's trap pass trappedRunner.
  LoadReport load(const FileOpRunner& run = {}) {
    table = std::make_unique<TaskTable>();
    return loadTasks(h.disk, h.session, *table, run);
  }

  // Collects the names of working files a save has left in the harness folder or its subfolder B.
  // It matches on part of the name, so any file containing KV6TMP or KV6BAK counts; a missing
  // subfolder is skipped, since iterating over it would throw.
  std::vector<std::string> leftoverTemporaries() {
    std::vector<std::string> out;
    for (const auto& dir : {h.folder.path(), h.folder.path() / "B"}) {
      if (!std::filesystem::exists(dir)) continue;
      for (const auto& e : std::filesystem::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.find("KV6TMP") != std::string::npos || name.find("KV6BAK") != std::string::npos)
          out.push_back(name);
      }
    }
    return out;
  }

  test::Harness h;
  std::unique_ptr<TaskTable> table = std::make_unique<TaskTable>();
};

// ---------------------------------------------------------------------------------------------
// The definition file.

TEST_F(ProjectFiles, DefinitionIsWrittenAsTwelveLinesFromTheSession) {
  // Task 1 runs from 1 to 3, task 2 from 3 to 6 and task 3 from 6 to 7. Periods count from 1, so
  // the length is 7 - 1 = 6.
  table = makeTable({{1, 2}, {2, 3, {1}}, {3, 1, {2}}});
  computeSchedule(*table, h.session.periodCount);
  h.session.quickPrintReport = "QUICK";
  h.session.definitionChanged = 1;
  ASSERT_EQ(saveProject(h.disk, h.session, *table, "B:PROJ.KVP"), 0);
  EXPECT_EQ(h.readFile("B:PROJ.KVP"),
            crlf({"\"PROJECT\"", "\"2.0\",\"TEST INSTALL\"", "\"Office move\"", "\"A. Lead\"",
                  "\"010383\"", "\"CALENDAR\"", "\"RESOURCE\"", "\"D\"", "\"Y\"", "\"QUICK\"",
                  "\" 6\"", "\" 0\""}));
  // A successful save also puts the totals it wrote into the session and clears the changed mark.
  EXPECT_EQ(h.session.projectLength, " 6");
  EXPECT_EQ(h.session.percentComplete, " 0");
  EXPECT_EQ(h.session.definitionChanged, 0);
  EXPECT_EQ(h.session.projectVersion, "2.0");
}

TEST_F(ProjectFiles, LengthAndPercentCompleteAtSave) {
  struct Case {
    const char* name;
    std::vector<test::FixtureTask> tasks;
    std::vector<int> percents;
    const char* length;
    const char* percent;
  };
  // Percent complete weights each task by its duration: (2 * 50 + 1 * 100) / 3 is 66.67, and the
  // fraction is cut off. With no duration at all there is nothing to divide by, so the result is 0
  // even when both tasks stand at 100.
  const Case cases[] = {
      {"chain 2, 3, 1 ends at 7", {{1, 2}, {2, 3, {1}}, {3, 1, {2}}}, {0, 0, 0}, " 6", " 0"},
      {"weighted by duration, whole part", {{1, 2}, {2, 1}}, {50, 100}, " 2", " 66"},
      {"total duration 0 gives 0", {{1, 0}, {2, 0}}, {100, 100}, " 0", " 0"},
      {"empty project", {}, {}, " 0", " 0"},
      {"fractional finish", {{1, 2.5f}}, {40}, " 2.5", " 40"},
      {"all done", {{1, 3}, {2, 4, {1}}}, {100, 100}, " 7", " 100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto t = std::make_unique<TaskTable>();
    int p = 0;
    for (const auto& f : c.tasks) {
      auto one = makeTable({f});
      t->tasks[f.number] = one->tasks[f.number];
      t->tasks[f.number].percentDone = static_cast<int16_t>(c.percents[p]);
      // The percents count from 0 and displayOrder from 1, so p is used unchanged on the line
      // above and raised here before it serves as an index.
      t->displayOrder[++p] = static_cast<int16_t>(f.number);
    }
    t->taskCount = p;
    computeSchedule(*t, 400);
    EXPECT_EQ(projectLengthText(*t), c.length);
    EXPECT_EQ(percentCompleteText(*t), c.percent);
    computeProjectTotals(*t, h.session);
    EXPECT_EQ(h.session.projectLength, c.length);
    EXPECT_EQ(h.session.percentComplete, c.percent);
  }
}

TEST(ProjectDefinition, ReadingItemsInOrder) {
  struct Case {
    const char* name;
    std::string bytes;
    bool wrongFile;
    ProjectDefinition expected;
  };
  // Items are taken in sequence and not by line, which is why the version and installation text
  // may share a line or stand on two. A 1.0 definition stops after the time scale and gets
  // critical path "Y", even if the file goes on with "N". A 2.0 definition cut short leaves the
  // remaining items empty, critical path included. The first word decides whether the file is
  // accepted, so "PROJECT" on its own is enough.
  const Case cases[] = {
      {"release 2.0", plantDefinition(), false,
       {"2.0", "X", "Plant Construction", "J. Smith", "011083", "CALENDAR", "RESOURCE", "D", "Y",
        "", " 12", " 100"}},
      {"release 1.0 ends after the time scale", plantDefinition("1.0"), false,
       {"1.0", "X", "Plant Construction", "J. Smith", "011083", "CALENDAR", "RESOURCE", "D", "Y",
        "", "", ""}},
      {"release 1.0 lines 9-12 are not read",
       crlf({"\"PROJECT\"", "\"1.0\",\"X\"", "\"N\"", "\"L\"", "\"010183\"", "\"C\"", "\"R\"",
             "\"W\"", "\"N\"", "\"Q\"", "\" 5\"", "\" 9\""}),
       false, {"1.0", "X", "N", "L", "010183", "C", "R", "W", "Y", "", "", ""}},
      {"one item per line, as the copy utility writes",
       crlf({"\"PROJECT\"", "\"2.0\"", "\"X\"", "\"Name, with comma\"", "\"L\"", "\"010183\"",
             "\"C\"", "\"R\"", "\"M\"", "\"N\"", "\"Q\"", "\" 5\"", "\" 9\""}),
       false, {"2.0", "X", "Name, with comma", "L", "010183", "C", "R", "M", "N", "Q", " 5", " 9"}},
      {"cut short after the start date",
       crlf({"\"PROJECT\"", "\"2.0\",\"X\"", "\"N\"", "\"L\"", "\"010183\""}), false,
       {"2.0", "X", "N", "L", "010183", "", "", "", "", "", "", ""}},
      {"only the type word", crlf({"\"PROJECT\""}), false, {}},
      {"another file kind", crlf({"\"CALENDAR\"", "\"2.0\",\"X\"", "\"N\""}), true, {}},
      {"an empty file", "", true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool wrong = false;
    int bells = 0;
    const ProjectDefinition d = parseProjectDefinition(c.bytes, wrong, [&] { ++bells; });
    EXPECT_EQ(wrong, c.wrongFile);
    // The callback has to run exactly once for a wrong file and not at all otherwise, including
    // for definitions that are cut short.
    EXPECT_EQ(bells, c.wrongFile ? 1 : 0);
    const ProjectDefinition& e = c.expected;
    EXPECT_EQ(d.version, e.version);
    EXPECT_EQ(d.installationText, e.installationText);
    EXPECT_EQ(d.projectName, e.projectName);
    EXPECT_EQ(d.projectLeader, e.projectLeader);
    EXPECT_EQ(d.startDate, e.startDate);
    EXPECT_EQ(d.calendarFile, e.calendarFile);
    EXPECT_EQ(d.resourceFile, e.resourceFile);
    EXPECT_EQ(d.timeScale, e.timeScale);
    EXPECT_EQ(d.criticalPath, e.criticalPath);
    EXPECT_EQ(d.quickPrintReport, e.quickPrintReport);
    EXPECT_EQ(d.projectLength, e.projectLength);
    EXPECT_EQ(d.percentComplete, e.percentComplete);
  }
}

TEST_F(ProjectFiles, ReadAndStoreADefinition) {
  h.putFile("B:PLANT.KVP", plantDefinition());
  const DefinitionRead read = readProjectDefinition(h.disk, "B:PLANT.KVP");
  ASSERT_EQ(read.error, 0);
  EXPECT_FALSE(read.wrongFile);
  // Reading takes no session, so a linked project's definition can be read without disturbing the
  // open project; only this call copies the items over.
  storeProjectDefinition(read.definition, h.session);
  EXPECT_EQ(h.session.projectVersion, "2.0");
  EXPECT_EQ(h.session.projectName, "Plant Construction");
  EXPECT_EQ(h.session.startDate, "011083");
  EXPECT_EQ(h.session.projectLength, " 12");
  EXPECT_EQ(h.session.percentComplete, " 100");
  EXPECT_EQ(h.session.projectFile, "B:PROJ.KVP");  // not part of the definition
  EXPECT_EQ(readProjectDefinition(h.disk, "B:NONE.KVP").error, err::fileNotFound);
}

TEST_F(ProjectFiles, SavedDefinitionReadsBack) {
  // Commas separate items, so this name comes back whole only because items are written in quotes
  // and the reader respects them.
  h.session.projectName = "Name, with comma";
  h.session.quickPrintReport = "QP";
  table = makeTable({{1, 4}});
  computeSchedule(*table, 400);
  ASSERT_EQ(saveProject(h.disk, h.session, *table, "B:PROJ.KVP"), 0);
  const DefinitionRead read = readProjectDefinition(h.disk, "B:PROJ.KVP");
  EXPECT_EQ(read.definition.projectName, "Name, with comma");
  EXPECT_EQ(read.definition.quickPrintReport, "QP");
  EXPECT_EQ(read.definition.projectLength, " 4");
  EXPECT_EQ(read.definition.installationText, "TEST INSTALL");
}

TEST_F(ProjectFiles, ReleaseItemIsTwoPointZeroWhateverTheConfigurationHeld) {
  h.session.formatVersion = "";  // no configuration loaded
  table = makeTable({{1, 4}});
  ASSERT_EQ(saveProject(h.disk, h.session, *table, "B:PROJ.KVP"), 0);
  EXPECT_EQ(readProjectDefinition(h.disk, "B:PROJ.KVP").definition.version, "2.0");
  EXPECT_EQ(h.session.projectVersion, "2.0");
  // One task and the end record at 122 bytes each: the new layout is used as well, whatever
  // formatVersion holds.
  EXPECT_EQ(h.readFile("B:PROJ.KVT").size(), 2u * 122u);
}

// ---------------------------------------------------------------------------------------------
// Loading the task file.

TEST_F(ProjectFiles, NewProjectStartsEmptyWithoutTouchingTheTaskFile) {
  putTasks({record(1, 2)});
  h.session.newProject = "Y";
  h.disk.resetCounts();
  const LoadReport r = load();
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(table->taskCount, 0);
  EXPECT_EQ(table->highestTask, 0);
  // The mark is used up by this load, while the existing task file with its one record stays
  // unread.
  EXPECT_EQ(h.session.newProject, "");
  EXPECT_EQ(h.disk.count(DiskOp::Read), 0);
}

TEST_F(ProjectFiles, MissingTaskFileIsNamedForTheErrorScreen) {
  const LoadReport r = load();
  EXPECT_EQ(r.error, err::fileNotFound);
  EXPECT_EQ(h.session.missingFile, "B:PROJ.KVT");
  EXPECT_EQ(table->taskCount, 0);
}

TEST_F(ProjectFiles, LoadsTasksInFileOrder) {
  TaskRecord a = record(4, 2.5f);
  // The date code is month, two digits of day and last digit of the year. Loading turns it into a
  // period through the session's calendar.
  a.startDate = 1103;  // 01/10/83 -> period 6
  a.reference = "REF01";
  a.resourceCodes[1] = "ENG ";
  a.resourceQuantities[1] = 1.5f;
  a.percentDone = 30;
  a.floatCode = 1234;  // computed fields in the file are not used
  a.earlyStart = 99;
  // Task 2 depends on a higher number. The dependency is kept because task 4 stands earlier in the
  // file: position decides, not the number.
  TaskRecord b = record(2, 1, {4});
  b.finishPeriod = 8;
  putTasks({a, b});
  const LoadReport r = load();
  EXPECT_EQ(r.error, 0);
  EXPECT_FALSE(r.endRecordMissing);
  ASSERT_EQ(table->taskCount, 2);
  EXPECT_EQ(table->displayOrder[1], 4);
  EXPECT_EQ(table->displayOrder[2], 2);
  EXPECT_EQ(table->displayOrder[3], 0);
  // This is the largest task number and not the count, which is 2.
  EXPECT_EQ(table->highestTask, 4);
  const Task& t = table->task(4);
  EXPECT_EQ(t.description, "Task 4");
  EXPECT_EQ(t.duration, 2.5f);
  EXPECT_EQ(t.startPeriod, 6);
  EXPECT_EQ(t.reference, "REF01");
  EXPECT_EQ(t.resourceCodes[1], "ENG ");
  EXPECT_EQ(t.resourceQuantities[1], 1.5f);
  EXPECT_EQ(t.percentDone, 30);
  EXPECT_EQ(table->task(2).finishPeriod, 8.0f);
  EXPECT_EQ(table->task(2).dependencies[1], 4);
  EXPECT_TRUE(invariantsHold(*table));
}

TEST_F(ProjectFiles, ReleaseOneProjectLoadsAndIsConvertedByItsFirstSave) {
  h.session.projectVersion = "1.0";
  TaskRecord a = record(1, 3);
  a.cost = 250;
  a.resourceCodes[1] = "ENG ";
  a.resourceQuantities[1] = 2;
  a.reference = "AB12";
  TaskRecord b = record(2, 2, {1});
  b.startDate = 1103;
  b.reference = "CD34";
  putTasks({a, b}, true);
  // Two tasks and the end record in the old 100-byte layout.
  ASSERT_EQ(h.readFile("B:PROJ.KVT").size(), 3u * 100u);
  // This definition ends after the time scale, so the critical path "Y" found after the save comes
  // from the session.
  h.putFile("B:PROJ.KVP", crlf({"\"PROJECT\"", "\"1.0\",\"X\"", "\"Office move\"", "\"A. Lead\"",
                                "\"010383\"", "\"CALENDAR\"", "\"RESOURCE\"", "\"D\""}));

  const LoadReport r = load();
  EXPECT_EQ(r.error, 0);
  ASSERT_EQ(table->taskCount, 2);
  EXPECT_EQ(table->task(1).duration, 3.0f);
  EXPECT_EQ(table->task(1).cost, 250.0f);
  EXPECT_EQ(table->task(1).resourceQuantities[1], 2.0f);
  EXPECT_EQ(table->task(1).reference, "AB12");
  EXPECT_EQ(table->task(1).percentDone, 0);
  EXPECT_EQ(table->task(2).startPeriod, 6);
  EXPECT_EQ(table->task(2).reference, "CD34");

  computeSchedule(*table, h.session.periodCount);
  ASSERT_EQ(saveProject(h.disk, h.session, *table, "B:PROJ.KVP"), 0);
  // The session's version must move on together with the files. If it stayed at 1.0, the next load
  // would cut the new 122-byte records into pieces of 100.
  EXPECT_EQ(h.session.projectVersion, "2.0");
  EXPECT_EQ(h.readFile("B:PROJ.KVT").size(), 3u * 122u);
  const DefinitionRead def = readProjectDefinition(h.disk, "B:PROJ.KVP");
  EXPECT_EQ(def.definition.version, "2.0");
  EXPECT_EQ(def.definition.criticalPath, "Y");
  EXPECT_EQ(def.definition.projectLength, " 7");  // task 2 fixed at 6, ends at 8

  // The converted file loads in the new layout with the same values.
  auto before = std::move(table);
  // The move above left table null; load puts a new table there before anything uses it.
  load();
  ASSERT_EQ(table->taskCount, 2);
  EXPECT_EQ(table->task(1).cost, 250.0f);
  EXPECT_EQ(table->task(2).startPeriod, 6);
  EXPECT_EQ(table->task(2).reference, "CD34");
}

TEST_F(ProjectFiles, SavingAShorterProjectLeavesNoOldRecordsBehind) {
  // Eleven records take 1342 bytes, and the shorter project needs 4 * 122 = 488. Writing over the
  // old file in place would leave 854 bytes of old records after the new end record.
  std::vector<TaskRecord> ten;
  for (int n = 1; n <= 10; ++n) ten.push_back(record(n, 1));
  putTasks(ten);
  load();
  ASSERT_EQ(table->taskCount, 10);
  while (table->taskCount > 3) removeAt(*table, table->taskCount);
  computeSchedule(*table, 400);
  ASSERT_EQ(saveProject(h.disk, h.session, *table, "B:PROJ.KVP"), 0);
  // The task file is replaced as a whole: three tasks and the end record, nothing after it.
  EXPECT_EQ(h.readFile("B:PROJ.KVT").size(), 4u * 122u);
  load();
  EXPECT_EQ(table->taskCount, 3);
}

TEST_F(ProjectFiles, SaveLoadSaveGivesIdenticalFiles) {
  // Loading reads the linked project again. Its length 12, start period 6 and 40 percent must
  // match what is set in task 12 below, or the second save would differ from the first; without
  // this file the link would turn into asterisks and zeros.
  h.putFile("B:PLANT.KVP", plantDefinition("2.0", " 40"));
  table = makeTable({{1, 2.5f}, {3, 4, {1}, 9, 1}, {7, 0, {1, 3}}, {9, 3, {}, 0, 0, 5}, {12, 1.25f, {3, 7, 9}}});
  table->task(1).reference = "R-1";
  table->task(1).cost = 1234.5f;
  table->task(1).resourceCodes = {"", "ENG ", "MACH", "    ", "    ", "    "};
  table->task(1).resourceQuantities[1] = 0.75f;
  table->task(3).percentDone = 60;
  table->task(9).percentDone = 100;
  // A link task as the task form leaves it: the linked project's length, start and percent.
  table->task(12).description = ">PLANT Plant Construction";
  table->task(12).duration = 12;
  table->task(12).startPeriod = 6;
  table->task(12).percentDone = 40;
  // Above the largest number in use, 12, so the comparison also covers a highest number that no
  // remaining task explains.
  table->highestTask = 14;
  computeSchedule(*table, h.session.periodCount);
  ASSERT_EQ(saveProject(h.disk, h.session, *table, "B:PROJ.KVP"), 0);
  const std::string kvp = h.readFile("B:PROJ.KVP");
  const std::string kvt = h.readFile("B:PROJ.KVT");

  const LoadReport r = load();
  ASSERT_EQ(r.error, 0);
  EXPECT_FALSE(r.linkFileMissing);
  EXPECT_EQ(table->taskCount, 5);
  computeSchedule(*table, h.session.periodCount);
  ASSERT_EQ(saveProject(h.disk, h.session, *table, "B:PROJ.KVP"), 0);
  EXPECT_EQ(h.readFile("B:PROJ.KVP"), kvp);
  EXPECT_EQ(h.readFile("B:PROJ.KVT"), kvt);
}

TEST_F(ProjectFiles, SavingUnderAnotherNameWritesACopyOnly) {
  table = makeTable({{1, 2}});
  computeSchedule(*table, 400);
  ASSERT_EQ(saveProject(h.disk, h.session, *table, "C:COPY.KVP"), 0);
  EXPECT_TRUE(h.hasFile("C:COPY.KVP"));
  EXPECT_TRUE(h.hasFile("C:COPY.KVT"));
  EXPECT_FALSE(h.hasFile("B:PROJ.KVP"));
  // The path passed to the save decides only where both files go. The session keeps its own
  // project file, so a following load would still look for B:PROJ.KVT.
  EXPECT_EQ(h.session.projectFile, "B:PROJ.KVP");
}

// ---------------------------------------------------------------------------------------------
// A failed save.

TEST_F(ProjectFiles, AFailureAtAnyStepOfASaveLeavesBothOldFilesAsTheyWere) {
  table = makeTable({{1, 2}, {2, 3, {1}}});
  computeSchedule(*table, 400);
  ASSERT_EQ(saveProject(h.disk, h.session, *table, "B:PROJ.KVP"), 0);
  const std::string oldKvp = h.readFile("B:PROJ.KVP");
  const std::string oldKvt = h.readFile("B:PROJ.KVT");

  // The edited project: one more task, so both files differ.
  table->tasks[3] = table->tasks[2];
  // Depending on task 2 in place of task 1 lengthens the chain from 2 + 3 = 5 to 2 + 3 + 3 = 8
  // periods. The length in the definition therefore changes along with the task file, and a
  // half-replaced pair would show up in either comparison.
  table->tasks[3].dependencies[1] = 2;
  table->displayOrder[3] = 3;
  table->taskCount = 3;
  table->highestTask = 3;
  computeSchedule(*table, 400);

  h.disk.resetCounts();
  {
    // Count the steps of a good save into another folder.
    ASSERT_EQ(saveProject(h.disk, h.session, *table, "D:PROBE.KVP"), 0);
  }
  // One write and one move for each of the two files. These counts set the range of steps to fail,
  // so a change in how a save works shows here before the loop silently misses a step.
  const int writes = h.disk.count(DiskOp::Write);
  const int renames = h.disk.count(DiskOp::Rename);
  ASSERT_EQ(writes, 2);
  ASSERT_EQ(renames, 2);
  const std::string oldLength = h.session.projectLength;

  struct Step {
    DiskOp op;
    int nth;
    int error;
  };
  // Two writes with three errors each and two moves with two errors each give 10 failing saves.
  // When a later step fails, work already done for the other file has to be undone, since the two
  // files are only valid as a pair.
  std::vector<Step> steps;
  for (int n = 1; n <= writes; ++n)
    for (int e : {err::diskFull, err::permissionDenied, err::deviceIO}) steps.push_back({DiskOp::Write, n, e});
  for (int n = 1; n <= renames; ++n)
    for (int e : {err::diskFull, err::permissionDenied}) steps.push_back({DiskOp::Rename, n, e});
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.op == DiskOp::Write ? "write " : "move ") + std::to_string(s.nth) +
                 " fails with " + std::to_string(s.error));
    // Marked as changed before each round, so that a save which cleared the mark before all its
    // steps had succeeded would be caught.
    h.session.definitionChanged = 1;
    h.session.projectVersion = "2.0";
    h.disk.clearFaults();
    h.disk.resetCounts();
    h.disk.failAt(s.op, s.nth, s.error);
    EXPECT_EQ(saveProject(h.disk, h.session, *table, "B:PROJ.KVP"), s.error);
    EXPECT_EQ(h.readFile("B:PROJ.KVP"), oldKvp);
    EXPECT_EQ(h.readFile("B:PROJ.KVT"), oldKvt);
    EXPECT_EQ(h.session.definitionChanged, 1);
    EXPECT_EQ(h.session.projectLength, oldLength);
    EXPECT_TRUE(leftoverTemporaries().empty());
  }
  h.disk.clearFaults();
  // The same table saves once the fault is gone, so the failed attempts have damaged neither the
  // table nor the files. Three tasks and the end record make four records.
  ASSERT_EQ(saveProject(h.disk, h.session, *table, "B:PROJ.KVP"), 0);
  EXPECT_EQ(h.readFile("B:PROJ.KVT").size(), 4u * 122u);
  EXPECT_EQ(h.session.definitionChanged, 0);
}

TEST_F(ProjectFiles, AFailedSaveUnderTheSchedulersTrapShowsItsMessage) {
  Runtime rt(h.ctx, ProgramId::KV6S);
  table = makeTable({{1, 2}});
  computeSchedule(*table, 400);
  struct Case {
    int error;
    const char* text;
  };
  for (Case c : {Case{err::permissionDenied, "ERROR-038"}, Case{err::diskFull, "ERROR-035"}}) {
    SCOPED_TRACE(c.text);
    rt.saveFailed = false;
    // Starts from three failures already counted, so that two effects can be told apart: the new
    // error is logged as entry 4, and the count then returns to 0.
    rt.traceCount = 3;
    h.session.definitionChanged = 1;
    h.disk.clearFaults();
    h.disk.failAt(DiskOp::Write, 1, c.error);
    EXPECT_EQ(saveProject(h.disk, h.session, *table, "B:PROJ.KVP", trappedRunner(rt)), c.error);
    EXPECT_TRUE(rt.saveFailed);
    EXPECT_EQ(rt.traceCount, 0);  // disk errors put the count back
    EXPECT_EQ(h.session.errorNumbers[4], c.error);
    EXPECT_NE(h.row(24).find(c.text), std::string::npos) << h.row(24);
    EXPECT_EQ(h.session.definitionChanged, 1);
    // There was no earlier project here, so a failed save must not leave a definition behind
    // without its tasks.
    EXPECT_FALSE(h.hasFile("B:PROJ.KVP"));
  }
}

// ---------------------------------------------------------------------------------------------
// Link tasks.

TEST_F(ProjectFiles, ProjectSummaryOfALinkedProject) {
  h.putFile("B:PLANT.KVP", plantDefinition());
  h.putFile("B:OLDP.KVP", plantDefinition("1.0"));
  h.putFile("C:FAR.KVP", plantDefinition("2.0", " 25"));
  // One description and what is expected from it. With wantStart false the start period stays 0
  // even though the project is found; rebuilt is the text the task gets in place of the old one.
  struct Case {
    const char* description;
    bool wantStart;
    bool found;
    const char* name;
    int start;
    float length;
    float percent;
    std::string rebuilt;
  };
  // The name runs from the sign to the first blank, so "< PLANT" has an empty name. Without a
  // drive it is looked up on the data drive B. The rebuilt text is sign, name, blank and project
  // name, or asterisks up to 30 characters: "<NOPE " is 6 long and takes 24. A 30-character name
  // is cut to 29, which leaves no room for asterisks. The 1.0 project stores no length or
  // percentage, so both are 0.
  const Case cases[] = {
      {">PLANT", true, true, "PLANT", 6, 12, 100, ">PLANT Plant Construction"},
      {"<PLANT", false, true, "PLANT", 0, 12, 100, "<PLANT Plant Construction"},
      {"<PLANT  whatever was here", false, true, "PLANT", 0, 12, 100, "<PLANT Plant Construction"},
      {"<OLDP", true, true, "OLDP", 6, 0, 0, "<OLDP Plant Construction"},
      {">C:FAR", true, true, "C:FAR", 6, 12, 25, ">C:FAR Plant Construction"},
      {"<NOPE", false, false, "NOPE", 0, 0, 0, "<NOPE " + std::string(24, '*')},
      {"<PLANTX", false, false, "PLANTX", 0, 0, 0, "<PLANTX " + std::string(22, '*')},
      {"< PLANT", false, false, "", 0, 0, 0, "< " + std::string(28, '*')},
      {"<A23456789012345678901234567890", false, false, "A2345678901234567890123456789", 0, 0,
       0, "<A2345678901234567890123456789"},
      {"<../ETC", false, false, "../ETC", 0, 0, 0, "<../ETC " + std::string(22, '*')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    const ProjectSummary s = readProjectSummary(h.disk, h.session, c.description, c.wantStart);
    EXPECT_EQ(s.found, c.found);
    // An error number accompanies exactly those summaries that were not found, so callers can test
    // either one.
    EXPECT_EQ(s.error != 0, !c.found);
    EXPECT_EQ(s.linkedName, c.name);
    EXPECT_EQ(s.linkedStartPeriod, c.start);
    EXPECT_EQ(s.linkedLength, c.length);
    EXPECT_EQ(s.linkedPercent, c.percent);
    EXPECT_EQ(s.description, c.rebuilt);
    EXPECT_LE(s.description.size(), 30u);
  }
}

TEST_F(ProjectFiles, LinkTaskToAFinishedProjectLoadsAsFinished) {
  h.putFile("B:PLANT.KVP", plantDefinition());
  TaskRecord later = record(1, 3);
  later.description = ">PLANT";
  TaskRecord earlier = record(2, 5);
  earlier.description = "<PLANT";
  earlier.startDate = 1163;  // 01/16/83 is a Sunday: the next period begins 01/17/83 (period 11)
  putTasks({later, earlier});
  const LoadReport r = load();
  EXPECT_FALSE(r.linkFileMissing);
  // The ">" task takes its start, length and percentage from the linked project, replacing the
  // duration 3 in its record. At 100 percent it also gets a finish period, 6 + 12 = 18. The "<"
  // task below takes the description and length only, so it stays unfinished although the same
  // project is complete.
  const Task& a = table->task(1);
  EXPECT_EQ(a.description, ">PLANT Plant Construction");
  EXPECT_EQ(a.startPeriod, 6);
  EXPECT_EQ(a.duration, 12);
  EXPECT_EQ(a.percentDone, 100);
  EXPECT_EQ(a.finishPeriod, 18);
  EXPECT_TRUE(a.finished());
  const Task& b = table->task(2);
  EXPECT_EQ(b.description, "<PLANT Plant Construction");
  EXPECT_EQ(b.duration, 12);
  EXPECT_EQ(b.startPeriod, 11);  // "<" keeps its own start
  EXPECT_EQ(b.percentDone, 0);
  EXPECT_FALSE(b.finished());
}

TEST_F(ProjectFiles, LinkTaskToAProjectBelowOneHundredPercentIsNotFinished) {
  h.putFile("B:PLANT.KVP", plantDefinition("2.0", " 99"));
  TaskRecord later = record(1, 3);
  later.description = ">PLANT";
  // A finish period in the record is not kept. At 99 percent the load sets it to 0, as leaving 30
  // would make the task look finished.
  later.finishPeriod = 30;
  putTasks({later});
  load();
  EXPECT_EQ(table->task(1).percentDone, 99);
  EXPECT_EQ(table->task(1).finishPeriod, 0);
}

TEST_F(ProjectFiles, LinkTaskToAMissingProjectGetsAsterisksAndMessage48Once) {
  TaskRecord a = record(1, 5);
  a.description = "<PLANT";
  TaskRecord b = record(2, 4);
  b.description = ">GONE old text";
  // The old text, duration, percentage and finish period in the record must all give way. Keeping
  // any of them would present figures for a project that could not be read.
  b.percentDone = 70;
  b.finishPeriod = 9;
  putTasks({a, b});
  Runtime rt(h.ctx, ProgramId::KV6S);
  const LoadReport r = load(trappedRunner(rt));
  EXPECT_TRUE(r.linkFileMissing);  // one flag, so the message is shown once
  EXPECT_EQ(table->task(1).description, "<PLANT " + std::string(23, '*'));
  EXPECT_EQ(table->task(1).duration, 0);
  EXPECT_EQ(table->task(2).description, ">GONE " + std::string(24, '*'));
  EXPECT_EQ(table->task(2).duration, 0);
  EXPECT_EQ(table->task(2).percentDone, 0);
  EXPECT_EQ(table->task(2).finishPeriod, 0);
  // A missing project is expected, not a disk error: it is logged, then the count goes back
  // to 0, so it never counts towards the error screen.
  EXPECT_EQ(rt.traceCount, 0);
  // Logged as entry 1 because the count stood at 0 when the link failed.
  EXPECT_EQ(h.session.errorNumbers[1], err::fileNotFound);
  EXPECT_EQ(h.session.errorLines[1], fileplace::openLinkedProject);
  EXPECT_FALSE(rt.saveFailed);
}

// However many linked projects are missing, the project loads: expected failures never add up
// to the twenty-first trapped failure that hands over to the error screen.
TEST_F(ProjectFiles, MissingLinkedProjectsNeverFillTheErrorLog) {
  std::vector<TaskRecord> records;
  // One more than the 21 failures that bring up the error screen, so a count that grew with each
  // missing project would end this load with an exception.
  for (int n = 1; n <= 22; ++n) {
    TaskRecord r = record(n, 1);
    r.description = "<GONE" + std::to_string(n);
    records.push_back(r);
  }
  putTasks(records);
  Runtime rt(h.ctx, ProgramId::KV6S);
  LoadReport r;
  EXPECT_NO_THROW(r = load(trappedRunner(rt)));
  EXPECT_TRUE(r.linkFileMissing);
  EXPECT_EQ(rt.traceCount, 0);
  EXPECT_EQ(table->taskCount, 22);
  EXPECT_EQ(table->task(22).description, "<GONE22 " + std::string(22, '*'));
  // The other failures of the run still count from 0: twenty are kept, the 21st hands over.
  for (int n = 1; n <= 20; ++n)
    trapped(rt, fileplace::openTaskFile, [] { return err::fileNotFound; });
  EXPECT_EQ(rt.traceCount, 20);
  EXPECT_THROW(trapped(rt, fileplace::openTaskFile, [] { return err::fileNotFound; }),
               HandOverSignal);
}

// ---------------------------------------------------------------------------------------------
// Damaged task files.

TEST_F(ProjectFiles, DamagedTaskFilesLoadWhatCanBeUsedAndSaveAValidProject) {
  // Builds the bytes of a single record, so that cases can cut, repeat or leave out records;
  // putTasks would add an end record each time.
  auto rec = [](int n, std::vector<int> deps = {}) {
    TaskRecord r;
    r.taskNumber = static_cast<int16_t>(n);
    r.description = "Task " + std::to_string(n);
    r.duration = 1;
    int k = 1;
    for (int d : deps) r.dependencies[k++] = static_cast<int16_t>(d);
    return encodeTaskRecord(r);
  };
  // The number is passed separately because it feeds highestTask, and some cases need one that no
  // task has or that lies outside the table.
  auto endRec = [](int n) {
    TaskRecord r;
    r.taskNumber = static_cast<int16_t>(n);
    r.description = "KV6-EOF";
    return encodeTaskRecord(r);
  };
  std::string many;
  // Each task depends on the one before it; task 1 gets 0, which is an empty slot.
  for (int n = 1; n <= 300; ++n) many += rec(n, {n - 1});
  std::string noise;
  // Computed from the index, so the noise is the same on each run. It is as long as three records.
  for (int i = 0; i < 122 * 3; ++i) noise.push_back(static_cast<char>((i * 37 + 11) & 0xFF));

  struct Case {
    const char* name;
    std::string bytes;
    std::vector<int> order;
    std::vector<std::vector<int>> deps;  // non-empty slots per task of `order`
    // A value of -1 means the outcome is not predicted: only the table's invariants, the flags and
    // the later save are checked.
    int highest;
    bool endMissing;
    bool cutShort;
  };
  // Dependencies survive only if they name a task earlier in the file, and they come back in
  // ascending order: task 3 with {3, 2, 0, 1} loses itself and the empty slot and keeps {1, 2}. An
  // end record's number raises highestTask when it lies within 1..250, so 7 counts with no tasks
  // present while 9999 is ignored.
  const Case cases[] = {
      {"cut short inside a record", rec(1) + rec(2, {1}) + rec(3).substr(0, 60), {1, 2},
       {{}, {1}}, 2, true, true},
      {"no end record", rec(1) + rec(2, {1}) + rec(3, {2}), {1, 2, 3}, {{}, {1}, {2}}, 3, true, false},
      {"task numbers outside 1..250",
       rec(0) + rec(1) + rec(251) + rec(-5) + rec(30000) + rec(2, {1}) + endRec(2), {1, 2},
       {{}, {1}}, 2, false, false},
      {"a repeated task number keeps the first", rec(1) + rec(2, {1}) + rec(1) + endRec(1),
       {1, 2}, {{}, {1}}, 2, false, false},
      {"dependencies on missing and later tasks are dropped",
       rec(1) + rec(2, {1, 3, 9}) + rec(3, {3, 2, 0, 1}) + endRec(3), {1, 2, 3},
       {{}, {1}, {1, 2}}, 3, false, false},
      {"dependency numbers beyond the table", rec(1) + rec(2, {-7, 1, 400, 32767}) + endRec(2),
       {1, 2}, {{}, {1}}, 2, false, false},
      {"an empty file", "", {}, {}, 0, true, false},
      {"only an end record", endRec(7), {}, {}, 7, false, false},
      {"an end record with a number outside the table", rec(1) + endRec(9999), {1}, {{}}, 1,
       false, false},
      {"300 records without an end record keep tasks 1..250", many, {}, {}, 250, true, false},
      {"noise", noise, {}, {}, -1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    h.putFile("B:PROJ.KVT", c.bytes);
    h.session.projectVersion = "2.0";
    const LoadReport r = load();
    EXPECT_EQ(r.error, 0);
    EXPECT_TRUE(invariantsHold(*table));
    EXPECT_GE(table->highestTask, 0);
    EXPECT_LE(table->highestTask, kMaxTasks);
    if (c.highest >= 0) {
      EXPECT_EQ(table->highestTask, c.highest);
    }
    EXPECT_EQ(r.endRecordMissing, c.endMissing);
    EXPECT_EQ(r.cutShort, c.cutShort);
    // This branch is chosen by the case's name, and that case leaves its order empty. Renaming it
    // would send it to the exact comparison below, which would then expect no tasks instead of
    // 250.
    if (std::string(c.name).starts_with("300")) {
      EXPECT_EQ(table->taskCount, 250);
      EXPECT_EQ(r.droppedRecords, 50);
      EXPECT_EQ(table->task(250).dependencies[1], 249);
    } else if (c.highest >= 0) {
      ASSERT_EQ(table->taskCount, static_cast<int>(c.order.size()));
      for (std::size_t i = 0; i < c.order.size(); ++i) {
        EXPECT_EQ(table->displayOrder[i + 1], c.order[i]);
        std::vector<int> got;
        // Empty slots are skipped, so the comparison covers which dependencies remain and their
        // order, but not the slots they occupy.
        for (int k = 1; k <= kDependencySlots; ++k)
          if (table->task(c.order[i]).dependencies[k]) got.push_back(table->task(c.order[i]).dependencies[k]);
        EXPECT_EQ(got, c.deps[i]) << "task " << c.order[i];
      }
    }
    // A later save writes a valid project that loads back the same.
    computeSchedule(*table, h.session.periodCount);
    ASSERT_EQ(saveProject(h.disk, h.session, *table, "B:PROJ.KVP"), 0);
    const std::string saved = h.readFile("B:PROJ.KVT");
    EXPECT_EQ(saved.size(), static_cast<std::size_t>(table->taskCount + 1) * 122u);
    const int count = table->taskCount;
    const LoadReport again = load();
    EXPECT_EQ(table->taskCount, count);
    EXPECT_FALSE(again.endRecordMissing);
    // Everything unusable was dropped by the first load, so the saved file must give the second
    // load nothing more to drop.
    EXPECT_EQ(again.droppedRecords + again.droppedDependencies, 0);
  }
}

TEST_F(ProjectFiles, RandomBytesNeverBreakTheTable) {
  // The fixed seed makes a failing round repeatable; the round number printed by the assertions
  // identifies it.
  std::mt19937 rng(7);
  TaskRecord base = record(1, 2);
  std::string good;
  for (int n = 1; n <= 20; ++n) {
    base.taskNumber = static_cast<int16_t>(n);
    // Task 1 gets 0, an empty slot. The 20 records are not followed by an end record, so even
    // undamaged bytes take the path for a missing one.
    base.dependencies[1] = static_cast<int16_t>(n - 1);
    good += encodeTaskRecord(base);
  }
  for (int round = 0; round < 150; ++round) {
    std::string bytes = good;
    // Every third round is pure noise of 0 to 2999 bytes. The others overwrite up to 40 bytes of
    // the 2440 good ones, which keeps most records plausible and reaches checks that pure noise
    // would rarely get to.
    if (round % 3 == 0) {
      bytes.resize(rng() % 3000);
      for (char& ch : bytes) ch = static_cast<char>(rng());
    } else {
      for (int flips = 0; flips < 40; ++flips) bytes[rng() % bytes.size()] = static_cast<char>(rng());
      // The + 1 lets the full length come up as well as 0, so some files may stay uncut and others
      // end inside a record.
      bytes.resize(rng() % (bytes.size() + 1));
    }
    // Set in each round because the save at the end changes it to 2.0. Even rounds read the bytes
    // as old 100-byte records, so fields are taken from the wrong places even where no byte was
    // altered.
    h.session.projectVersion = round % 2 ? "2.0" : "1.0";
    h.putFile("B:PROJ.KVT", bytes);
    load();
    ASSERT_TRUE(invariantsHold(*table)) << round;
    ASSERT_LE(table->highestTask, kMaxTasks) << round;
    computeSchedule(*table, h.session.periodCount);
    // Whatever was salvaged must still be a table that can be scheduled and saved, so damage on
    // loading does not block the user's next save.
    ASSERT_EQ(saveProject(h.disk, h.session, *table, "B:PROJ.KVP"), 0);
  }
}

}  // namespace
}  // namespace kv6

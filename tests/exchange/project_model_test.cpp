// The project model loads a project as the scheduler does: the shipped sample comes out with
// the schedule its task file was saved with, and missing or foreign files give their status.
#include "exchange/project_model.h"

#include <gtest/gtest.h>

#include "common/task_file.h"
#include "tests/support/harness.h"

namespace kv6::exchange {
namespace {

// Each case in a test builds its own folder, so a file that one case removes or replaces is not
// carried into the next.
struct SampleFolder : test::Harness {
  SampleFolder() {
    install("CONFIG.KV6");
    install("MESSAGES.KV6");
    for (const char* f : {"CALENDAR.KVC", "RESOURCE.KVR", "HOUSE.KVP", "HOUSE.KVT"})
      install(std::string("B/") + f, std::string("B:") + f);
  }
};

TEST(ProjectModel, TheSampleHasTheScheduleItsTaskFileWasSavedWith) {
  SampleFolder h;
  ProjectModel model;
  // The name is given in lower case and without an extension. The two checks below expect full
  // upper-case paths with the drive, for the project and for the calendar it names.
  ASSERT_FALSE(loadProjectModel(h.disk, h.clock, "b:house", model).failed());
  EXPECT_EQ(model.session.projectFile, "B:HOUSE.KVP");
  EXPECT_EQ(model.calendarPath, "B:CALENDAR.KVC");
  EXPECT_GT(model.session.periodCount, 0);
  ASSERT_GT(model.tasks->taskCount, 5);

  // The saved task file is read a second time, independently of the model. Record k in the file
  // must be display position k in the table, counted from 1, while taskNumber is the task's own
  // number and may differ from k.
  std::string bytes = h.readFile("B:HOUSE.KVT");
  TaskRecordReader reader(bytes, false);
  TaskRecord record;
  int position = 0;
  while (reader.next(record)) {
    ++position;
    // This has to stop the test before at() is asked for a position past the last task.
    ASSERT_LE(position, model.tasks->taskCount);
    const Task& task = model.tasks->at(position);
    EXPECT_EQ(model.tasks->displayOrder[position], record.taskNumber);
    EXPECT_FLOAT_EQ(task.earlyStart, record.earlyStart) << "task " << record.taskNumber;
    EXPECT_EQ(task.floatCode, record.floatCode) << "task " << record.taskNumber;
  }
  // The loop compares just the records that exist, so this count catches a model holding more
  // tasks than the file.
  EXPECT_EQ(position, model.tasks->taskCount);
}

TEST(ProjectModel, NamesResolveOnTheDataDrive) {
  SessionState s;
  s.dataDrive = "B";
  EXPECT_EQ(projectDefinitionPath("HOUSE", s), "B:HOUSE.KVP");
  EXPECT_EQ(projectDefinitionPath("c:plan.kvp", s), "C:PLAN.KVP");
  EXPECT_EQ(projectDefinitionPath("A:HOUSE", s), "A:HOUSE.KVP");
  // A name that is not a plain file name gives an empty path, not one outside the data drive.
  EXPECT_EQ(projectDefinitionPath("../etc/passwd", s), "");
}

TEST(ProjectModel, MissingAndForeignFilesGiveTheirStatus) {
  struct Case {
    const char* what;
    const char* file;       // removed or replaced
    const char* bytes;      // nullptr = removed
    int status;
    const char* named;      // in the message
  };
  // Status 1 goes with a file that was removed, status 3 with one whose first line names another
  // kind of file.
  const Case cases[] = {
      {"no definition", "B:HOUSE.KVP", nullptr, 1, "B:HOUSE.KVP"},
      {"no calendar", "B:CALENDAR.KVC", nullptr, 1, "B:CALENDAR.KVC"},
      {"no resources", "B:RESOURCE.KVR", nullptr, 1, "B:RESOURCE.KVR"},
      {"no task file", "B:HOUSE.KVT", nullptr, 1, "B:HOUSE.KVT"},
      {"a calendar that is not one", "B:CALENDAR.KVC", "\"RESOURCE\"\r\n", 3, "B:CALENDAR.KVC"},
      {"a definition that is not one", "B:HOUSE.KVP", "\"CALENDAR\"\r\n", 3, "B:HOUSE.KVP"},
  };
  for (const Case& c : cases) {
    SampleFolder h;
    if (c.bytes)
      h.putFile(c.file, c.bytes);
    else
      h.disk.remove(c.file);
    ProjectModel model;
    // HOUSE has no drive here, so the B: expected in the message comes from the loaded
    // configuration.
    LoadFailure f = loadProjectModel(h.disk, h.clock, "HOUSE", model);
    EXPECT_EQ(f.status, c.status) << c.what;
    EXPECT_NE(f.message.find(c.named), std::string::npos) << c.what << ": " << f.message;
  }
}

}  // namespace
}  // namespace kv6::exchange

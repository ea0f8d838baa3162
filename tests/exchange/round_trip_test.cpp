// Export to Project XML and import again gives files that hold the same values, field for
// field: on the shipped sample and on random networks in each time scale.
#include <gtest/gtest.h>

#include "common/calendar_file.h"
#include "common/project_file.h"
#include "common/resource_file.h"
#include "common/task_file.h"
#include "exchange/formats.h"
#include "exchange/project_xml_reader.h"
#include "tests/exchange/random_plan.h"
#include "tests/support/harness.h"

namespace kv6::exchange {
namespace {

// The path must match exactly. A missing file is recorded as a failure without stopping the test,
// and the empty text returned then lets the remaining comparisons run.
std::string fileOf(const ImportResult& r, std::string_view path) {
  for (const auto& [p, bytes] : r.files)
    if (p == path) return bytes;
  ADD_FAILURE() << "not written: " << path;
  return {};
}

// Every record of two task files, field by field.
void expectSameTasks(const std::string& expected, const std::string& actual, const std::string& what) {
  TaskRecordReader a(expected, false), b(actual, false);
  TaskRecord x, y;
  int n = 0;
  while (a.next(x)) {
    ++n;
    // A missing record ends this helper, not the test that called it, so the other files are still
    // compared.
    ASSERT_TRUE(b.next(y)) << what << ": record " << n << " missing";
    const std::string at = what + ", task " + std::to_string(x.taskNumber);
    EXPECT_EQ(x.taskNumber, y.taskNumber) << at;
    EXPECT_EQ(x.description, y.description) << at;
    EXPECT_EQ(x.reference, y.reference) << at;
    // Numbers are compared for equality, with no tolerance: a duration, cost or early start that
    // loses precision on its way through the XML fails here.
    EXPECT_EQ(x.duration, y.duration) << at;
    EXPECT_EQ(x.startDate, y.startDate) << at;
    EXPECT_EQ(x.offset, y.offset) << at;
    EXPECT_EQ(x.cost, y.cost) << at;
    EXPECT_EQ(x.dependencies, y.dependencies) << at;
    EXPECT_EQ(x.resourceCodes, y.resourceCodes) << at;
    EXPECT_EQ(x.resourceQuantities, y.resourceQuantities) << at;
    EXPECT_EQ(x.finishPeriod, y.finishPeriod) << at;
    EXPECT_EQ(x.percentDone, y.percentDone) << at;
    EXPECT_EQ(x.floatCode, y.floatCode) << at;
    EXPECT_EQ(x.earlyStart, y.earlyStart) << at;
  }
  // The loop runs as long as the expected file has records, so extra ones at the end of the actual
  // file show up only here.
  EXPECT_FALSE(b.next(y)) << what << ": more records than the original";
}

void expectSameDefinition(const std::string& expected, const std::string& actual, const std::string& what) {
  bool wrong = false;
  ProjectDefinition a = parseProjectDefinition(expected, wrong);
  ProjectDefinition b = parseProjectDefinition(actual, wrong);
  EXPECT_FALSE(wrong) << what;
  EXPECT_EQ(a.version, b.version) << what;
  EXPECT_EQ(a.installationText, b.installationText) << what;
  EXPECT_EQ(a.projectName, b.projectName) << what;
  EXPECT_EQ(a.projectLeader, b.projectLeader) << what;
  EXPECT_EQ(a.startDate, b.startDate) << what;
  EXPECT_EQ(a.timeScale, b.timeScale) << what;
  EXPECT_EQ(a.criticalPath, b.criticalPath) << what;
  EXPECT_EQ(a.projectLength, b.projectLength) << what;
  EXPECT_EQ(a.percentComplete, b.percentComplete) << what;
  // These two are not compared with the expected definition, since the copy has to name the files
  // that reimport asked for.
  EXPECT_EQ(b.calendarFile, "CAL2") << what;
  EXPECT_EQ(b.resourceFile, "RES2") << what;
}

// Exports the model and imports the text at once, with the model's own session as the settings. A
// failed import is recorded here and the result still returned, so the callers' checks go on and
// report what is absent.
ImportResult reimport(const ProjectModel& model) {
  // The names differ from those in the sample and in the random plans, so a name carried over from
  // the export cannot pass for the requested one.
  ImportRequest request{"B:COPY.KVP", "CAL2", "RES2"};
  ImportResult r = importProjectXml(projectXml(model), request, model.session);
  EXPECT_FALSE(r.failed()) << r.message;
  return r;
}

TEST(RoundTrip, TheSampleProjectComesBackFieldForField) {
  kv6::test::Harness h;
  h.install("CONFIG.KV6");
  h.install("MESSAGES.KV6");
  for (const char* f : {"CALENDAR.KVC", "RESOURCE.KVR", "HOUSE.KVP", "HOUSE.KVT"})
    h.install(std::string("B/") + f, std::string("B:") + f);
  ProjectModel model;
  ASSERT_FALSE(loadProjectModel(h.disk, h.clock, "B:HOUSE", model).failed());
  ImportResult r = reimport(model);
  // Only what was asked for is said: the calendar and resources are written.
  for (const std::string& line : r.reports) ADD_FAILURE() << "unexpected report: " << line;
  // Calendar and resources must match the shipped files byte for byte; the task file and the
  // definition are compared by their parsed values.
  EXPECT_EQ(fileOf(r, "B:CAL2.KVC"), h.readFile("B:CALENDAR.KVC"));
  EXPECT_EQ(fileOf(r, "B:RES2.KVR"), h.readFile("B:RESOURCE.KVR"));
  expectSameTasks(h.readFile("B:HOUSE.KVT"), fileOf(r, "B:COPY.KVT"), "HOUSE");
  expectSameDefinition(h.readFile("B:HOUSE.KVP"), fileOf(r, "B:COPY.KVP"), "HOUSE");
  // The quick-print report is the one item of the definition outside the mapping.
  bool wrong = false;
  EXPECT_EQ(parseProjectDefinition(fileOf(r, "B:COPY.KVP"), wrong).quickPrintReport, "");
}

TEST(RoundTrip, RandomNetworksComeBackFieldForField) {
  struct Case {
    plans::PlanShape shape;
    unsigned seeds;
  };
  // The last number is how many seeds each shape runs, counted from 1: 12 + 4 + 6 + 6 = 28 plans
  // in all.
  const Case cases[] = {
      {{"D", 30, false, 8}, 12},
      {{"D", 60, true, 10}, 4},
      {{"W", 25, false, 4}, 6},
      {{"M", 20, false, 0}, 6},
  };
  for (const Case& c : cases) {
    for (unsigned seed = 1; seed <= c.seeds; ++seed) {
      ProjectModel model;
      plans::makeRandomPlan(seed, c.shape, model);
      const std::string what = "scale " + c.shape.timeScale + " seed " + std::to_string(seed);
      ImportResult r = reimport(model);
      for (const std::string& line : r.reports) ADD_FAILURE() << what << ": unexpected report: " << line;
      // The expected calendar text has its holidays sorted. That is done on a copy, which leaves
      // the model as it was exported.
      CalendarInput sorted = model.calendar;
      sortHolidays(sorted);
      EXPECT_EQ(fileOf(r, "B:CAL2.KVC"), calendarFileText(sorted, model.session)) << what;
      EXPECT_EQ(fileOf(r, "B:RES2.KVR"), resourceFileText(model.session)) << what;
      // A random plan has no saved files to compare with, so the package's own writers produce the
      // expected bytes from the model.
      expectSameTasks(taskFileBytes(*model.tasks, model.session), fileOf(r, "B:COPY.KVT"), what);
      // The definition includes project length and percent complete, which expectSameDefinition
      // compares. The totals are therefore computed before the expected file is written, in a copy
      // of the session.
      SessionState saved = model.session;
      computeProjectTotals(*model.tasks, saved);
      expectSameDefinition(projectFileBytes(saved), fileOf(r, "B:COPY.KVP"), what);
    }
  }
}

}  // namespace
}  // namespace kv6::exchange

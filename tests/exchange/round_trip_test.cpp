// Export to Project XML and import again gives files that hold the same values, field for
// field: on the shipped sample and on random networks in each time scale.
#include <gtest/gtest.h>

#include "common/calendar_file.h"
#include "common/project_file.h"
#include "common/resource_file.h"
#include "common/task_file.h"
#include "exchange/formats.h"
#include "exchange/plan_time.h"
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

// Out at real dates and in again: the import moves the plan back to the very same days, and
// says so in its one line.
TEST(RoundTrip, APlanAtRealDatesComesBackToTheSameDays) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    ProjectModel model;
    plans::makeRandomPlan(seed, {"D", 30, false, 8}, model);
    const DateParts d = datePartsOf(model.session.startDate);
    const DateTime start{1980 + d.year % 10, d.month, d.day};
    model.outwardDays = exportMoveDays(start, DateTime{2031, 6, 1});
    const std::string what = "seed " + std::to_string(seed);
    ImportResult r = reimport(model);
    ASSERT_EQ(r.reports.size(), 1u) << what;
    EXPECT_EQ(r.reports[0], "the plan's dates were moved by " + weeksText(-model.outwardDays) +
                                " into the package's years, so every weekday stays (" +
                                isoDate(movedByDays(start, model.outwardDays)) + " is now " + isoDate(start) + ")")
        << what;
    CalendarInput sorted = model.calendar;
    sortHolidays(sorted);
    EXPECT_EQ(fileOf(r, "B:CAL2.KVC"), calendarFileText(sorted, model.session)) << what;
    expectSameTasks(taskFileBytes(*model.tasks, model.session), fileOf(r, "B:COPY.KVT"), what);
  }
}

// The move out and the move in reverse each other for start dates of the package and the
// decades 1990 to 2090, but for a few: a start within three days of the decade's first or last
// day (its real date can also be the move of a day of the neighbouring decade) and, for some
// decades, of 29 February (where the leap day tips the rounding); there the import lands one
// week off, and the export says so in a line.
TEST(RoundTrip, TheMoveToRealDatesIsReversedButForAFewStarts) {
  int notReversed = 0, checked = 0;
  for (DateTime day{1980, 1, 1}; day.year <= 1989; day = movedByDays(day, 1)) {
    for (int year = 1990; year <= 2090; year += 10) {
      ++checked;
      const long long out = exportMoveDays(day, DateTime{year, 6, 15});
      const DateTime real = movedByDays(day, out);
      const long long in = importMoveDays(real);
      ASSERT_EQ(out % 7, 0) << isoDate(day);
      ASSERT_EQ((civilDayNumber(real) - civilDayNumber(day)) % 7, 0) << isoDate(day);  // the same weekday
      if (in == -out) continue;
      ++notReversed;
      EXPECT_EQ(std::llabs(in + out), 7) << isoDate(day) << " to the " << year << "s";
      const bool nearEdge = (day.month == 1 && day.day <= 3) || (day.month == 12 && day.day >= 29);
      const bool nearLeapDay = (day.month == 2 && day.day >= 26) || (day.month == 3 && day.day <= 3);
      EXPECT_TRUE(nearEdge || nearLeapDay) << isoDate(day) << " to the " << year << "s";
    }
  }
  EXPECT_LT(notReversed * 500, checked);  // under 0.2 %
}

}  // namespace
}  // namespace kv6::exchange

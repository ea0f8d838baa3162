// Baselines through the exchange formats: written as each task's Project XML <Baseline>
// elements and read back by the import into a baseline file with the same figures, on the
// sample and on random networks in each time scale; listed in the JSON export.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

#include "exchange/formats.h"
#include "exchange/plan_time.h"
#include "exchange/project_xml_reader.h"
#include "scheduler/critical_path.h"
#include "scheduler/move_sort_renumber.h"
#include "tests/exchange/random_plan.h"
#include "tests/support/harness.h"
#include "tracking/baseline.h"

namespace kv6::tracking {
namespace {

// Baselines 0, 4 and 10 of the plan as it changes: as it is, with every other unfinished task
// longer, and with one more task finished late. (A finished task made longer would start before
// the calendar's first period, which no date of the format can say.)
void takeThreeBaselines(exchange::ProjectModel& m) {
  BaselineSet& set = m.baselineRead.set;
  set.baselines.push_back(baselineOf(m, "FIRST", 0));
  TaskTable& t = *m.tasks;
  for (int p = 1; p <= t.taskCount; p += 2)
    if (!t.at(p).finished()) t.at(p).duration += 1.25f;
  computeSchedule(t, m.session.periodCount);
  set.baselines.push_back(baselineOf(m, "SECOND", 4));
  for (int p = 1; p <= t.taskCount; ++p)
    if (!t.at(p).finished()) {
      t.at(p).finishPeriod = t.at(p).earlyStart + t.at(p).duration + 2;
      break;
    }
  computeSchedule(t, m.session.periodCount);
  set.baselines.push_back(baselineOf(m, "THIRD", 10));
}

void expectRoundTrip(const exchange::ProjectModel& m, const std::string& what) {
  SCOPED_TRACE(what);
  exchange::ImportRequest request{"B:COPY.KVP", "CAL2", "RES2"};
  const exchange::ImportResult r = exchange::importProjectXml(exchange::projectXml(m), request, m.session);
  ASSERT_FALSE(r.failed()) << r.message;
  const std::string* bytes = nullptr;
  for (std::size_t i = 0; i < r.files.size(); ++i)
    if (r.files[i].first == "B:COPY.KVB") {
      bytes = &r.files[i].second;
      ASSERT_EQ(i + 2, r.files.size()) << "the baselines are written before the definition";
    }
  ASSERT_TRUE(bytes);
  const BaselineRead read = parseBaselineFile(*bytes);
  ASSERT_TRUE(read.ok()) << baselineReadText(read);
  const std::vector<Baseline>& original = m.baselines().baselines;
  ASSERT_EQ(read.set.baselines.size(), original.size());
  for (std::size_t k = 0; k < original.size(); ++k) {
    const Baseline& a = original[k];
    const Baseline& b = read.set.baselines[k];
    SCOPED_TRACE("baseline " + std::to_string(a.number));
    EXPECT_EQ(b.number, a.number);
    EXPECT_EQ(b.name, defaultBaselineName(a.number)) << "the format has no names";
    EXPECT_EQ(b.statusDate, todayText(m.today));
    EXPECT_EQ(b.projectStart, a.projectStart);
    EXPECT_NEAR(b.projectFinish, a.projectFinish, 1e-6);
    EXPECT_NEAR(b.totalCost, a.totalCost, 1e-6 * std::max(1.0, a.totalCost));
    ASSERT_EQ(b.tasks.size(), a.tasks.size());
    for (std::size_t i = 0; i < a.tasks.size(); ++i) {
      const BaselineTask& x = a.tasks[i];
      const BaselineTask& y = b.tasks[i];
      SCOPED_TRACE("task " + std::to_string(x.number));
      EXPECT_EQ(y.number, x.number);
      EXPECT_NEAR(y.earlyStart, x.earlyStart, 1e-6);
      EXPECT_NEAR(y.earlyFinish, x.earlyFinish, 1e-6);
      EXPECT_NEAR(y.duration, x.duration, 1e-6);
      EXPECT_NEAR(y.cost(), x.cost(), 1e-6 * std::max(1.0, x.cost()));
      EXPECT_EQ(y.startDate, x.startDate);
      EXPECT_EQ(y.finishDate, x.finishDate);
    }
  }
}

// Another tool's plan imported as B:PLAN, with the bytes of the baseline file it made ("" for
// none).
exchange::ImportResult importedPlan(const std::string& xml, std::string& baselineBytes) {
  SessionState configuration;
  configuration.dataDrive = "B";
  configuration.formatVersion = "2.0";
  exchange::ImportResult r = exchange::importProjectXml(xml, {"B:PLAN.KVP", "", ""}, configuration);
  baselineBytes.clear();
  for (const auto& [path, b] : r.files)
    if (path == "B:PLAN.KVB") baselineBytes = b;
  return r;
}

TEST(BaselineExchange, BaselinesSurviveAProjectXmlRoundTrip) {
  {
    test::Harness h;
    h.installSampleProject();
    exchange::ProjectModel m;
    ASSERT_FALSE(exchange::loadProjectModel(h.disk, h.clock, "B:HOUSE", m).failed());
    takeThreeBaselines(m);
    expectRoundTrip(m, "sample");
  }
  int checked = 0;
  for (const char* scale : {"D", "W", "M"})
    for (unsigned seed = 1; seed <= 6; ++seed) {
      exchange::plans::PlanShape shape;
      shape.timeScale = scale;
      shape.tasks = 8 + static_cast<int>(seed) * 6;
      exchange::ProjectModel m;
      exchange::plans::makeRandomPlan(seed, shape, m);
      takeThreeBaselines(m);
      // The package's dates lie in 1980-1989 and an import folds later years back into them:
      // only plans that end in the decade can come back where they were.
      const exchange::PlanTime time(m.session, m.calendar);
      double end = 0;
      for (const Baseline& b : m.baselines().baselines) end = std::max(end, b.projectFinish);
      if (time.instantOf(end, true).year > 1989) continue;
      ++checked;
      expectRoundTrip(m, std::string(scale) + " seed " + std::to_string(seed));
    }
  EXPECT_GE(checked, 15);
}

// The first task deleted and the tasks renumbered after the baseline was taken: each task's <Baseline>
// is its own baseline (found by its reference and description), not that of the task that
// had its number, and the import keeps it under the task's number now.
TEST(BaselineExchange, ARenumberedTaskTakesItsOwnBaselineIntoTheExport) {
  test::Harness h;
  h.installSampleProject();
  exchange::ProjectModel m;
  ASSERT_FALSE(exchange::loadProjectModel(h.disk, h.clock, "B:HOUSE", m).failed());
  m.baselineRead.set.baselines.push_back(baselineOf(m, "FIRST", 0));
  const Baseline& baseline = m.baselineRead.set.baselines.back();
  TaskTable& t = *m.tasks;
  // The first task deleted as the scheduler deletes one: its successors lose the link.
  const int gone = t.displayOrder[1];
  for (int p = 1; p <= t.taskCount; ++p) {
    Task& task = t.at(p);
    for (int k = 1; k <= kDependencySlots; ++k)
      if (task.dependencies[k] == gone) task.dependencies[k] = 0;
    normaliseDependencies(task);
  }
  int q = 1;
  for (int p = 1; p <= t.taskCount; ++p)
    if (t.displayOrder[p] != gone) t.displayOrder[q++] = t.displayOrder[p];
  t.displayOrder[t.taskCount] = 0;
  --t.taskCount;
  t.task(gone) = Task{};
  sched::renumberTasks(t);
  computeSchedule(t, m.session.periodCount);

  exchange::ImportRequest request{"B:COPY.KVP", "CAL2", "RES2"};
  const exchange::ImportResult r = exchange::importProjectXml(exchange::projectXml(m), request, m.session);
  ASSERT_FALSE(r.failed()) << r.message;
  const std::string* bytes = nullptr;
  for (const auto& [path, b] : r.files)
    if (path == "B:COPY.KVB") bytes = &b;
  ASSERT_TRUE(bytes);
  const BaselineRead read = parseBaselineFile(*bytes);
  ASSERT_TRUE(read.ok()) << baselineReadText(read);
  ASSERT_EQ(read.set.baselines.size(), 1u);
  const Baseline& back = read.set.baselines[0];
  ASSERT_EQ(back.tasks.size(), static_cast<std::size_t>(t.taskCount));
  int renumbered = 0;
  for (int n = 1; n <= t.taskCount; ++n) {
    SCOPED_TRACE("task " + std::to_string(n));
    const BaselineTask* own = nullptr;
    for (const BaselineTask& b : baseline.tasks)
      if (b.description == t.task(n).description && b.reference == t.task(n).reference) own = &b;
    ASSERT_TRUE(own);
    renumbered += own->number != n;
    const BaselineTask* exported = back.task(n);
    ASSERT_TRUE(exported);
    EXPECT_NEAR(exported->cost(), own->cost(), 1e-6 * std::max(1.0, own->cost()));
    EXPECT_NEAR(exported->duration, own->duration, 1e-6);
    EXPECT_NEAR(exported->earlyStart, own->earlyStart, 1e-6);
  }
  EXPECT_GT(renumbered, 0);
}

// Baseline entries whose duration or cost the package cannot hold are left out with a line, so
// that the baseline file made of the others reads back whole.
TEST(BaselineExchange, EntriesPastWhatThePackageHoldsAreLeftOutWithALine) {
  const std::string entry = "<Baseline><Number>0</Number><Start>1986-03-03T08:00:00</Start>";
  const std::string xml =
      "<Project xmlns=\"http://schemas.microsoft.com/project\"><StartDate>1986-03-03T08:00:00</StartDate><Tasks>"
      "<Task><UID>1</UID><ID>1</ID><Name>Kept</Name><Duration>PT8H0M0S</Duration>" + entry +
      "<Duration>PT16H0M0S</Duration><Cost>500</Cost></Baseline></Task>"
      "<Task><UID>2</UID><ID>2</ID><Name>Long</Name><Duration>PT8H0M0S</Duration>" + entry +
      "<Duration>PT24H5555555555555555555555555555M0S</Duration><Cost>1</Cost></Baseline></Task>"
      "<Task><UID>3</UID><ID>3</ID><Name>Dear</Name><Duration>PT8H0M0S</Duration>" + entry +
      "<Duration>PT8H0M0S</Duration><Cost>1e30</Cost></Baseline></Task>"
      "</Tasks></Project>";
  std::string bytes;
  const exchange::ImportResult r = importedPlan(xml, bytes);
  ASSERT_FALSE(r.failed()) << r.message;
  const BaselineRead read = parseBaselineFile(bytes);
  ASSERT_TRUE(read.ok()) << baselineReadText(read);
  ASSERT_EQ(read.set.baselines.size(), 1u);
  EXPECT_EQ(read.set.baselines[0].tasks.size(), 1u);
  EXPECT_TRUE(read.set.baselines[0].task(1));
  EXPECT_NE(std::find(r.reports.begin(), r.reports.end(),
                      "baseline entries with a duration or a cost the package cannot hold left out: 2"),
            r.reports.end());
}

// A plan written by another tool (the fixture follows the format's public description): the
// baselines of the tasks come in by number, the summary task's are passed over, and an entry
// with a number the format does not have, or a second one of a number for a task, is left out
// with a line.
TEST(BaselineExchange, AnotherToolsBaselinesAreReadIntoTheBaselineFile) {
  std::ifstream in(std::filesystem::path(KV6_SOURCE_DIR) / "tests/exchange/fixtures/baselines.xml");
  const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string bytes;
  const exchange::ImportResult r = importedPlan(xml, bytes);
  ASSERT_FALSE(r.failed()) << r.message;
  const BaselineRead read = parseBaselineFile(bytes);
  ASSERT_TRUE(read.ok()) << baselineReadText(read);
  ASSERT_EQ(read.set.baselines.size(), 2u);
  const Baseline& zero = read.set.baselines[0];
  const Baseline& two = read.set.baselines[1];
  EXPECT_EQ(zero.number, 0);
  EXPECT_EQ(zero.name, "BASELINE");
  EXPECT_EQ(two.number, 2);
  EXPECT_EQ(two.name, "BASELINE2");
  EXPECT_EQ(zero.statusDate, "030586");
  struct Expected {
    const Baseline& baseline;
    int task;
    double start, finish, duration, cost;
    const char* startDate;
    const char* finishDate;
  };
  // Dates as the calendar gives them (a month below 10 with a blank).
  for (const Expected& e : {Expected{zero, 1, 1, 3, 2, 500, " 30386", " 30486"},
                            Expected{zero, 2, 3, 4, 1, 200, " 30586", " 30586"},
                            Expected{two, 1, 2, 5, 3, 750.5, " 30486", " 30686"}}) {
    SCOPED_TRACE("baseline " + std::to_string(e.baseline.number) + ", task " + std::to_string(e.task));
    const BaselineTask* t = e.baseline.task(e.task);
    ASSERT_TRUE(t);
    EXPECT_DOUBLE_EQ(t->earlyStart, e.start);
    EXPECT_DOUBLE_EQ(t->earlyFinish, e.finish);
    EXPECT_DOUBLE_EQ(t->duration, e.duration);
    EXPECT_DOUBLE_EQ(t->cost(), e.cost);
    EXPECT_EQ(t->startDate, e.startDate);
    EXPECT_EQ(t->finishDate, e.finishDate);
  }
  EXPECT_EQ(two.tasks.size(), 1u);
  EXPECT_DOUBLE_EQ(zero.projectFinish, 4);
  EXPECT_DOUBLE_EQ(zero.totalCost, 700);
  bool toldNumber = false, toldRepeated = false;
  for (const std::string& line : r.reports) {
    toldNumber = toldNumber ||
                 line == "baseline entries without a number 0-10, a start or a duration left out: 1";
    toldRepeated = toldRepeated || line ==
                   "baseline entries repeating a number their task had already left out (the first "
                   "is kept): 1";
  }
  EXPECT_TRUE(toldNumber) << "the entry numbered 11 is named";
  EXPECT_TRUE(toldRepeated) << "the second entry 0 of task 2 is named";
}

TEST(BaselineExchange, APlanWithoutBaselinesImportsWithoutABaselineFile) {
  exchange::ProjectModel m;
  exchange::plans::makeRandomPlan(3, {}, m);
  exchange::ImportRequest request{"B:COPY.KVP", "CAL2", "RES2"};
  const exchange::ImportResult r = exchange::importProjectXml(exchange::projectXml(m), request, m.session);
  ASSERT_FALSE(r.failed());
  for (const auto& [path, bytes] : r.files) EXPECT_NE(path, "B:COPY.KVB");
  EXPECT_EQ(exchange::projectXml(m).find("<Baseline>"), std::string::npos);
}

TEST(BaselineExchange, TheJsonExportListsTheBaselines) {
  exchange::ProjectModel m;
  exchange::plans::makeRandomPlan(5, {}, m);
  takeThreeBaselines(m);
  const nlohmann::json j = nlohmann::json::parse(exchange::projectJson(m));
  ASSERT_EQ(j["baselines"].size(), 3u);
  EXPECT_EQ(j["baselines"][1]["name"], "SECOND");
  EXPECT_EQ(j["baselines"][1]["number"], 4);
  const Baseline& second = m.baselines().baselines[1];
  EXPECT_EQ(j["baselines"][1]["tasks"].size(), second.tasks.size());
  EXPECT_DOUBLE_EQ(j["baselines"][1]["tasks"][0]["earlyFinish"].get<double>(), second.tasks[0].earlyFinish);
  EXPECT_DOUBLE_EQ(j["baselines"][1]["totalCost"].get<double>(), second.totalCost);
}

}  // namespace
}  // namespace kv6::tracking

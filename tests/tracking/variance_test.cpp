// Variance against a baseline. The slips are checked against a schedule the test works out
// itself (a longest path over the network by relaxation, which leans on nothing of the
// package's critical path computation), on the sample project and on random networks, after
// the plan changed in the three ways plans do: a duration, a new predecessor, progress with a
// late finish. Earned value is checked on a small case worked out by hand.
#include "tracking/variance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

#include "scheduler/critical_path.h"
#include "scheduler/move_sort_renumber.h"
#include "tests/exchange/random_plan.h"
#include "tests/support/harness.h"
#include "tracking/baseline.h"
#include "tracking/variance_report.h"

namespace kv6::tracking {
namespace {

struct Span {
  double start = 1;
  double finish = 1;
};

// Early start and finish of every task: a finished task lies where its finish puts it; any
// other starts after the latest finish of its predecessors, not before period 1 nor before its
// fixed start, and then its offset later. Relaxed until nothing moves, in reverse display
// order so that no order of the table is relied on.
std::map<int, Span> expectedSchedule(const TaskTable& table) {
  std::map<int, Span> s;
  for (int p = 1; p <= table.taskCount; ++p) s[table.displayOrder[p]] = {};
  for (bool moved = true; moved;) {
    moved = false;
    for (int p = table.taskCount; p >= 1; --p) {
      const int n = table.displayOrder[p];
      const Task& t = table.task(n);
      double start = 1;
      if (t.finished()) {
        start = t.finishPeriod - t.duration;
      } else {
        for (int k = 1; k <= kDependencySlots && t.dependencies[k] != 0; ++k)
          start = std::max(start, s[t.dependencies[k]].finish);
        if (t.startPeriod > start) start = t.startPeriod;
        start += t.offset;
      }
      const Span span{start, start + t.duration};
      if (span.start != s[n].start || span.finish != s[n].finish) {
        s[n] = span;
        moved = true;
      }
    }
  }
  return s;
}

double latestFinish(const std::map<int, Span>& s) {
  double f = 0;
  for (const auto& [n, span] : s) f = std::max(f, span.finish);
  return f;
}

// The three changes, at places chosen by `rng`: one task takes longer, one gets a predecessor
// standing before it that it did not have, one unfinished task is finished late.
void changePlan(exchange::ProjectModel& m, std::mt19937& rng) {
  TaskTable& t = *m.tasks;
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  ASSERT_GE(t.taskCount, 4);
  t.at(pick(1, t.taskCount)).duration += static_cast<float>(pick(1, 8)) / 2;

  for (int tries = 0; tries < 50; ++tries) {
    const int p = pick(2, t.taskCount);
    Task& task = t.at(p);
    const int q = t.displayOrder[pick(1, p - 1)];
    if (task.dependencies[kDependencySlots] != 0) continue;
    if (std::find(task.dependencies.begin() + 1, task.dependencies.end(), q) != task.dependencies.end())
      continue;
    for (int k = 1; k <= kDependencySlots; ++k)
      if (task.dependencies[k] == 0) {
        task.dependencies[k] = static_cast<int16_t>(q);
        break;
      }
    normaliseDependencies(task);
    break;
  }

  std::vector<int> open;
  for (int p = 1; p <= t.taskCount; ++p)
    if (!t.at(p).finished()) open.push_back(p);
  ASSERT_FALSE(open.empty());
  Task& late = t.at(open[static_cast<std::size_t>(pick(0, static_cast<int>(open.size()) - 1))]);
  late.finishPeriod = late.earlyStart + late.duration + static_cast<float>(pick(1, 6));
  late.percentDone = 100;
  ASSERT_TRUE(invariantsHold(t));
  computeSchedule(t, m.session.periodCount);
}

// Takes a baseline, changes the plan and checks every slip against the schedules worked out
// independently before and after.
void checkSlips(exchange::ProjectModel& m, unsigned seed) {
  const std::map<int, Span> before = expectedSchedule(*m.tasks);
  const Baseline baseline = baselineOf(m, "BEFORE", 0);
  for (const BaselineTask& b : baseline.tasks) {
    EXPECT_NEAR(b.earlyStart, before.at(b.number).start, 1e-4) << "task " << b.number;
    EXPECT_NEAR(b.earlyFinish, before.at(b.number).finish, 1e-4) << "task " << b.number;
  }
  EXPECT_NEAR(baseline.projectFinish, latestFinish(before), 1e-4);

  std::mt19937 rng(seed);
  changePlan(m, rng);
  const std::map<int, Span> after = expectedSchedule(*m.tasks);
  const ProjectVariance v = varianceOf(m, baseline);
  ASSERT_EQ(v.tasks.size(), static_cast<std::size_t>(m.tasks->taskCount));
  int moved = 0;
  for (const TaskVariance& t : v.tasks) {
    SCOPED_TRACE("task " + std::to_string(t.number));
    ASSERT_EQ(t.kind, TaskVariance::Kind::kept);
    const double startSlip = after.at(t.number).start - before.at(t.number).start;
    const double finishSlip = after.at(t.number).finish - before.at(t.number).finish;
    EXPECT_NEAR(t.startSlip(), startSlip, 1e-4);
    EXPECT_NEAR(t.finishSlip(), finishSlip, 1e-4);
    moved += finishSlip != 0;
  }
  EXPECT_GT(moved, 0) << "the changes moved no task";
  EXPECT_NEAR(v.finishSlip(), latestFinish(after) - latestFinish(before), 1e-4);
  EXPECT_TRUE(v.added.empty());
  EXPECT_TRUE(v.removed.empty());
}

struct SampleFolder : test::Harness {
  SampleFolder() {
    installSampleProject();
    clock.set(DateTime{1986, 11, 20, 9, 0, 0});
  }
};

TEST(Variance, ABaselineFileThatCannotBeReadIsKeptOutAndNamed) {
  // Each read of the load fails in turn; the one that is the baseline file's leaves the project
  // loaded, without baselines, the error kept (so that nothing is written over the file).
  bool met = false;
  for (int n = 1; n <= 12 && !met; ++n) {
    SampleFolder h;
    h.putFile("B:HOUSE.KVB", "\"BASELINE\"\r\n\"2.0\",\"X\"\r\n\"0\"\r\n");
    h.disk.failAt(DiskOp::Read, n, err::deviceIO);
    exchange::ProjectModel m;
    if (exchange::loadProjectModel(h.disk, h.clock, "B:HOUSE", m).failed() || m.baselineFileError == 0) continue;
    met = true;
    EXPECT_EQ(m.baselineFileError, err::deviceIO);
    EXPECT_TRUE(m.baselines().baselines.empty());
    ASSERT_FALSE(m.notices.empty());
    EXPECT_EQ(m.notices.back().rfind("B:HOUSE.KVB: cannot be read (device input/output error)", 0), 0u) << m.notices.back();
  }
  EXPECT_TRUE(met);
}

TEST(Variance, SlipsOfTheSampleEqualTheDifferencesOfTheScheduleWorkedOutIndependently) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    SampleFolder h;
    exchange::ProjectModel m;
    ASSERT_FALSE(exchange::loadProjectModel(h.disk, h.clock, "B:HOUSE", m).failed());
    checkSlips(m, seed);
  }
}

TEST(Variance, SlipsOfRandomNetworksEqualTheDifferencesOfTheScheduleWorkedOutIndependently) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    exchange::plans::PlanShape shape;
    shape.tasks = 10 + static_cast<int>(seed % 4) * 20;
    shape.timeScale = seed % 5 == 0 ? "W" : "D";
    exchange::ProjectModel m;
    exchange::plans::makeRandomPlan(seed, shape, m);
    checkSlips(m, seed * 31);
  }
}

TEST(Variance, TasksAddedAndRemovedSinceTheBaselineAreNamedAndCountedApart) {
  exchange::ProjectModel m;
  exchange::plans::makeRandomPlan(7, {}, m);
  const Baseline baseline = baselineOf(m, "BEFORE", 0);
  TaskTable& t = *m.tasks;
  // The last task is deleted; a new one (a number the baseline had not) is added at the end.
  const int gone = t.displayOrder[t.taskCount];
  const int fresh = t.highestTask + 1;
  t.task(fresh) = Task{};
  t.task(fresh).duration = 2;
  t.task(fresh).cost = 500;
  t.task(fresh).percentDone = 50;
  for (int k = 1; k <= kResourceSlots; ++k) t.task(fresh).resourceCodes[k] = "    ";
  t.displayOrder[t.taskCount] = static_cast<int16_t>(fresh);
  t.highestTask = fresh;
  computeSchedule(t, m.session.periodCount);
  const ProjectVariance v = varianceOf(m, baseline);
  EXPECT_EQ(v.added, std::vector<int>{fresh});
  EXPECT_EQ(v.removed, std::vector<int>{gone});
  const TaskVariance& added = v.tasks[static_cast<std::size_t>(t.taskCount - 1)];
  EXPECT_EQ(added.kind, TaskVariance::Kind::added);
  EXPECT_EQ(added.value.bac, 0);
  EXPECT_EQ(added.value.ev, 0) << "work without a budget earns nothing";
  EXPECT_EQ(added.value.ac, 250) << "but costs";
  // The report names both and keeps to 80 columns.
  const std::string text = varianceText(v);
  EXPECT_NE(text.find("Tasks added since the baseline: " + std::to_string(fresh) + "\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Tasks removed since the baseline: " + std::to_string(gone) + "\n"), std::string::npos) << text;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
  const TaskVariance& removed = v.tasks.back();
  EXPECT_EQ(removed.kind, TaskVariance::Kind::removed);
  EXPECT_EQ(removed.number, gone);
  EXPECT_EQ(removed.value.bac, baseline.task(gone)->cost());
}

// ---- Earned value worked out by hand ----

// A day-scale project from Monday 11/03/86 on a Monday-Friday week without holidays:
//   task 1  4 periods, direct cost 400
//   task 2  2 periods after 1, resource LAB (1 x 100 a period)
//   task 3  4 periods after 1, direct cost 800
// Scheduled: 1 in periods 1-4, 2 in 5-6, 3 in 5-8; finish 9; cost 400 + 200 + 800 = 1400.
void handCase(exchange::ProjectModel& m) {
  SessionState& s = m.session;
  s.dataDrive = "B";
  s.projectFile = "B:HAND.KVP";
  s.projectName = "Worked by hand";
  s.startDate = "110386";
  s.timeScale = "D";
  s.criticalPath = "Y";
  for (int d = 1; d <= 7; ++d) m.calendar.workDayFlags[d] = d <= 5 ? "W" : "N";
  CalendarInput consumed = m.calendar;
  rebuildProjectCalendar(s, consumed);
  s.resourceCodes[1] = "LAB";
  s.resourceDescriptions[1] = "Labour";
  s.resourceCosts[1] = "100";
  TaskTable& t = *m.tasks;
  t.clear();
  const float durations[] = {4, 2, 4};
  const float costs[] = {400, 0, 800};
  for (int n = 1; n <= 3; ++n) {
    Task& task = t.task(n);
    task = Task{};
    task.description = "Task " + std::to_string(n);
    task.duration = durations[n - 1];
    task.cost = costs[n - 1];
    for (int k = 1; k <= kResourceSlots; ++k) task.resourceCodes[k] = "    ";
    if (n > 1) task.dependencies[1] = 1;
    t.displayOrder[n] = static_cast<int16_t>(n);
  }
  t.task(2).resourceCodes[1] = "LAB ";
  t.task(2).resourceQuantities[1] = 1;
  t.taskCount = t.highestTask = 3;
  computeSchedule(t, s.periodCount);
}

TEST(Variance, EarnedValueOfASmallCaseEqualsTheHandComputation) {
  exchange::ProjectModel m;
  handCase(m);
  m.today = DateTime{1986, 11, 3, 9, 0, 0};
  m.todayPeriod = todayPeriod(m.session, m.today);
  const Baseline baseline = baselineOf(m, "PLAN", 0);
  EXPECT_EQ(baseline.projectFinish, 9);
  EXPECT_EQ(baseline.totalCost, 1400);
  EXPECT_EQ(baseline.task(2)->resourceCost, 200);
  EXPECT_EQ(baseline.task(3)->startDate, "110786");
  EXPECT_EQ(baseline.task(3)->finishDate, "111286");

  // Then: task 1 finished late (period 7 instead of 5), task 2 takes 3 periods (cost 300) and
  // is half done, task 3 a quarter done. Status date Wednesday 11/12/86: period 8.
  TaskTable& t = *m.tasks;
  t.task(1).finishPeriod = 7;
  t.task(2).duration = 3;
  t.task(2).percentDone = 50;
  t.task(3).percentDone = 25;
  computeSchedule(t, m.session.periodCount);
  m.today = DateTime{1986, 11, 12, 9, 0, 0};
  m.todayPeriod = todayPeriod(m.session, m.today);
  ASSERT_EQ(m.todayPeriod, 8);

  const ProjectVariance v = varianceOf(m, baseline);
  ASSERT_EQ(v.tasks.size(), 3u);
  struct Expected {
    double startSlip, finishSlip, durationVariance, costVariance, pv, ev, ac;
  };
  // 1: now 3-7 (start 7 - 4), done: PV 400, EV 400, AC 400.
  // 2: now 7-10: PV 200 (its periods 5-6 lie before 8), EV 50% of 200, AC 50% of 300.
  // 3: now 7-11: PV 3/4 of 800 (periods 5-7 of 5-8), EV 25% of 800, AC the same.
  const Expected expected[] = {
      {2, 2, 0, 0, 400, 400, 400},
      {2, 3, 1, 100, 200, 100, 150},
      {2, 2, 0, 0, 600, 200, 200},
  };
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE("task " + std::to_string(i + 1));
    const TaskVariance& tv = v.tasks[static_cast<std::size_t>(i)];
    const Expected& e = expected[i];
    EXPECT_DOUBLE_EQ(tv.startSlip(), e.startSlip);
    EXPECT_DOUBLE_EQ(tv.finishSlip(), e.finishSlip);
    EXPECT_DOUBLE_EQ(tv.durationVariance(), e.durationVariance);
    EXPECT_DOUBLE_EQ(tv.costVariance(), e.costVariance);
    EXPECT_DOUBLE_EQ(tv.value.pv, e.pv);
    EXPECT_DOUBLE_EQ(tv.value.ev, e.ev);
    EXPECT_DOUBLE_EQ(tv.value.ac, e.ac);
  }
  EXPECT_DOUBLE_EQ(v.finishSlip(), 2);  // 11 against 9
  EXPECT_DOUBLE_EQ(v.costVariance(), 100);
  EXPECT_DOUBLE_EQ(v.value.bac, 1400);
  EXPECT_DOUBLE_EQ(v.value.pv, 1200);
  EXPECT_DOUBLE_EQ(v.value.ev, 700);
  EXPECT_DOUBLE_EQ(v.value.ac, 750);
  EXPECT_DOUBLE_EQ(v.value.sv(), -500);
  EXPECT_DOUBLE_EQ(v.value.cv(), -50);
  EXPECT_DOUBLE_EQ(*v.value.spi(), 700.0 / 1200);
  EXPECT_DOUBLE_EQ(*v.value.cpi(), 700.0 / 750);

  // The curve, at the end of periods 1..7. PV: task 1 earns 100 a period in 1-4, tasks 2 and 3
  // 100 and 200 a period from period 5. EV: task 1's work spread over 3-6, task 2's and 3's
  // all in period 7 (they start at the status period's eve).
  const double pv[] = {100, 200, 300, 400, 700, 1000, 1200};
  const double ev[] = {0, 0, 100, 200, 300, 400, 700};
  ASSERT_EQ(v.curve.size(), 7u);
  for (int p = 0; p < 7; ++p) {
    SCOPED_TRACE("end of period " + std::to_string(p + 1));
    EXPECT_EQ(v.curve[static_cast<std::size_t>(p)].period, p + 1);
    EXPECT_DOUBLE_EQ(v.curve[static_cast<std::size_t>(p)].pv, pv[p]);
    EXPECT_DOUBLE_EQ(v.curve[static_cast<std::size_t>(p)].ev, ev[p]);
  }
}


// ---- Tasks matched across moves, renumbering and edits ----

// Four tasks side by side from Monday 11/03/86 (no links, so any order keeps the rule that a
// task stands after its predecessors): task n lasts n + 1 periods and costs 100 x n, so a
// task compared with another's baseline shows a duration and a cost variance.
void fourTasks(exchange::ProjectModel& m, const std::string& scale = "D", const std::string& start = "110386") {
  SessionState& s = m.session;
  s.dataDrive = "B";
  s.projectFile = "B:FOUR.KVP";
  s.projectName = "Four tasks";
  s.startDate = start;
  s.timeScale = scale;
  s.criticalPath = "Y";
  for (int d = 1; d <= 7; ++d) m.calendar.workDayFlags[d] = d <= 5 ? "W" : "N";
  CalendarInput consumed = m.calendar;
  rebuildProjectCalendar(s, consumed);
  TaskTable& t = *m.tasks;
  t.clear();
  for (int n = 1; n <= 4; ++n) {
    Task& task = t.task(n);
    task = Task{};
    task.reference = "R-" + std::to_string(n);
    task.description = "Task " + std::to_string(n);
    task.duration = static_cast<float>(n + 1);
    task.cost = static_cast<float>(100 * n);
    for (int k = 1; k <= kResourceSlots; ++k) task.resourceCodes[k] = "    ";
    t.displayOrder[n] = static_cast<int16_t>(n);
  }
  t.taskCount = t.highestTask = 4;
  computeSchedule(t, s.periodCount);
}

// Deletes task n as the scheduler does: out of the display order (nothing depends on it here).
void deleteTask(TaskTable& t, int n) {
  int q = 1;
  for (int p = 1; p <= t.taskCount; ++p)
    if (t.displayOrder[p] != n) t.displayOrder[q++] = t.displayOrder[p];
  t.displayOrder[t.taskCount] = 0;
  --t.taskCount;
  t.task(n) = Task{};
}

TEST(Variance, TasksAreMatchedWithTheirBaselineAcrossMovesRenumberingAndEdits) {
  struct Case {
    const char* change;
    std::function<void(TaskTable&)> apply;
    // Per task now, in display order: its number and the number of the baseline task it is
    // matched with (0: added).
    std::vector<std::pair<int, int>> matched;
    std::vector<int> removed;
    std::vector<std::pair<int, int>> renumbered;
  };
  const Case cases[] = {
      {"task 1 moved to the end", [](TaskTable& t) { sched::moveAfter(t, 1, 4); },
       {{2, 2}, {3, 3}, {4, 4}, {1, 1}}, {}, {}},
      {"task 2 deleted, then renumbered",
       [](TaskTable& t) { deleteTask(t, 2); sched::renumberTasks(t); },
       {{1, 1}, {2, 3}, {3, 4}}, {2}, {{2, 3}, {3, 4}}},
      {"task 1 moved to the end and all renumbered",
       [](TaskTable& t) { sched::moveAfter(t, 1, 4); sched::renumberTasks(t); },
       {{1, 2}, {2, 3}, {3, 4}, {4, 1}}, {}, {{1, 2}, {2, 3}, {3, 4}, {4, 1}}},
      {"task 3's description edited", [](TaskTable& t) { t.task(3).description = "Task 3, walls"; },
       {{1, 1}, {2, 2}, {3, 3}, {4, 4}}, {}, {}},
      {"task 1 deleted, renumbered, and the last one's texts edited",
       [](TaskTable& t) { deleteTask(t, 1); sched::renumberTasks(t); t.task(3).description = "Other"; },
       // The old task 4, now 3 and renamed, is not recognised: the baseline's task 3 is the
       // old task 3's, now 2.
       {{1, 2}, {2, 3}, {3, 0}}, {1, 4}, {{1, 2}, {2, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    exchange::ProjectModel m;
    fourTasks(m);
    m.today = DateTime{1986, 11, 5, 9, 0, 0};
    m.todayPeriod = todayPeriod(m.session, m.today);
    const Baseline baseline = baselineOf(m, "PLAN", 0);
    c.apply(*m.tasks);
    computeSchedule(*m.tasks, m.session.periodCount);
    const ProjectVariance v = varianceOf(m, baseline);
    ASSERT_EQ(v.tasks.size(), c.matched.size() + c.removed.size());
    for (std::size_t i = 0; i < c.matched.size(); ++i) {
      const TaskVariance& t = v.tasks[i];
      SCOPED_TRACE("task " + std::to_string(t.number));
      EXPECT_EQ(t.number, c.matched[i].first);
      if (c.matched[i].second == 0) {
        EXPECT_EQ(t.kind, TaskVariance::Kind::added);
        continue;
      }
      ASSERT_EQ(t.kind, TaskVariance::Kind::kept);
      EXPECT_EQ(t.baseline.number, c.matched[i].second);
      // Nothing but the numbers changed: no slip, no variance, the whole budget its own.
      EXPECT_EQ(t.startSlip(), 0);
      EXPECT_EQ(t.durationVariance(), 0);
      EXPECT_EQ(t.costVariance(), 0);
    }
    EXPECT_EQ(v.removed, c.removed);
    EXPECT_EQ(v.renumbered, c.renumbered);
    const std::string text = varianceText(v);
    EXPECT_EQ(text.find("Tasks renumbered since the baseline:") != std::string::npos, !c.renumbered.empty()) << text;
  }
}

// The project's start date changed after the baseline: the baseline's periods are counted
// from the start now, so a plan moved whole shows its move as the slip of every task and of
// the finish, and the planned value of a status date is the work planned before that date.
TEST(Variance, AStartDateChangedSinceTheBaselineShowsAsTheSlipItIs) {
  struct Case {
    const char* change;
    const char* scale;
    const char* before;  // start date of the baseline
    const char* after;   // start date now
    double slip;         // periods, every task and the finish
    DateTime status;
    double pv;           // of the baseline at the status date
  };
  // Tasks 1-4 last 2-5 periods from the start and cost 100-400, spread evenly.
  const Case cases[] = {
      // Monday 11/10 is period 6 of the baseline's days: the plan began a week later. Tuesday
      // 11/11 is period 2 now, period 7 of the baseline: all of it was to be done by then.
      {"a week later, days", "D", "110386", "111086", 5, {1986, 11, 11, 9, 0, 0}, 1000},
      // Begun on Saturday 11/08 instead: the plan starts on Monday 11/10 all the same.
      {"to a Saturday, days", "D", "110386", "110886", 5, {1986, 11, 11, 9, 0, 0}, 1000},
      // A week earlier: Monday 11/03 is period 6 now. Friday 11/07 is period 10 now, period 5
      // of the baseline: tasks 1-3 done (2, 3 and 4 periods), task 4 at 4/5.
      {"a week earlier, days", "D", "110386", "102786", -5, {1986, 11, 7, 9, 0, 0}, 100 + 200 + 300 + 400 * 4.0 / 5},
      // Two weeks later on a week scale; Wednesday 11/26 lies in the plan's week 2 (from 11/17),
      // the baseline's week 4: before it, 3 weeks of each task.
      {"two weeks later, weeks", "W", "110386", "111786", 2, {1986, 11, 26, 9, 0, 0}, 100 + 200 + 300 * 3.0 / 4 + 400 * 3.0 / 5},
      {"the same start", "D", "110386", "110386", 0, {1986, 11, 7, 9, 0, 0}, 100 + 200 * 3.0 / 3 + 300 * 4.0 / 4 + 400 * 4.0 / 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    exchange::ProjectModel then;
    fourTasks(then, c.scale, c.before);
    then.today = DateTime{1986, 10, 1, 9, 0, 0};
    then.todayPeriod = todayPeriod(then.session, then.today);
    const Baseline baseline = baselineOf(then, "PLAN", 0);
    exchange::ProjectModel m;
    fourTasks(m, c.scale, c.after);
    m.today = c.status;
    m.todayPeriod = todayPeriod(m.session, m.today);
    const ProjectVariance v = varianceOf(m, baseline);
    ASSERT_EQ(v.tasks.size(), 4u);
    for (const TaskVariance& t : v.tasks) {
      SCOPED_TRACE("task " + std::to_string(t.number));
      EXPECT_EQ(t.startSlip(), c.slip);
      EXPECT_EQ(t.finishSlip(), c.slip);
      EXPECT_EQ(t.baseline.startDate, baseline.task(t.number)->startDate) << "the baseline's own dates";
    }
    EXPECT_EQ(v.finishSlip(), c.slip);
    EXPECT_NEAR(v.value.pv, c.pv, 1e-9);
    EXPECT_EQ(v.notices.empty(), c.slip == 0);
    const std::string text = varianceText(v);
    const nlohmann::json j = nlohmann::json::parse(varianceJson(v));
    EXPECT_EQ(j["totals"]["finish_slip"].get<double>(), c.slip);
    EXPECT_EQ(j["tasks"][0]["start_slip"].get<double>(), c.slip);
  }
}

// A time scale changed since the baseline: no period of one is a period of the other; the
// report says so.
TEST(Variance, ATimeScaleChangedSinceTheBaselineIsSaid) {
  exchange::ProjectModel then;
  fourTasks(then, "D");
  const Baseline baseline = baselineOf(then, "PLAN", 0);
  exchange::ProjectModel m;
  fourTasks(m, "W");
  const ProjectVariance v = varianceOf(m, baseline);
  ASSERT_EQ(v.notices.size(), 1u);
  EXPECT_NE(varianceText(v).find("Note: the project's time scale is not the baseline's (D)"), std::string::npos);
}

// ---- The three formats on plans at the edges ----

// The fields of one CSV line as RFC 4180 has them (quoted fields, doubled quotes).
std::vector<std::string> csvFields(const std::string& line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      fields.back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

std::vector<std::vector<std::string>> csvRows(const std::string& csv) {
  std::vector<std::vector<std::string>> rows;
  std::size_t at = 0;
  while (at < csv.size()) {
    const std::size_t end = csv.find("\r\n", at);
    rows.push_back(csvFields(csv.substr(at, end - at)));
    at = end == std::string::npos ? csv.size() : end + 2;
  }
  return rows;
}

bool hasNonNumber(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text.find("nan") != std::string::npos || text.find("inf") != std::string::npos;
}

TEST(Variance, TheThreeFormatsGiveTheSameFiguresAndNoneIsNotANumber) {
  struct Case {
    const char* plan;
    const char* scale;
    DateTime status;
    std::function<void(TaskTable&)> change;
    const char* statusLine;  // the report's second line
  };
  const Case cases[] = {
      {"day scale, part done", "D", {1986, 11, 6, 9, 0, 0},
       [](TaskTable& t) { t.task(2).percentDone = 40; t.task(1).finishPeriod = 4; t.task(1).percentDone = 100; },
       "Status date 11/06/86: work before period 4 counts as done"},
      {"status date before the start", "D", {1986, 10, 1, 9, 0, 0}, [](TaskTable&) {},
       "Status date 10/01/86: before the project's first period, no work counts as done"},
      {"status date past the calendar", "D", {1989, 12, 29, 9, 0, 0}, [](TaskTable& t) { t.task(4).percentDone = 50; },
       "Status date 12/29/89: work before period 401 counts as done"},
      {"week scale", "W", {1986, 11, 19, 9, 0, 0}, [](TaskTable& t) { t.task(3).percentDone = 30; },
       "Status date 11/19/86: work before period 3 counts as done"},
      {"month scale", "M", {1987, 1, 15, 9, 0, 0}, [](TaskTable& t) { t.task(1).percentDone = 75; },
       "Status date 01/15/87: work before period 3 counts as done"},
      {"no costs, milestones and a task added", "D", {1986, 11, 6, 9, 0, 0},
       [](TaskTable& t) {
         for (int n = 1; n <= 4; ++n) t.task(n).cost = 0;
         t.task(2).duration = 0;
         t.task(5) = t.task(1);
         t.task(5).description = "Added";
         t.displayOrder[5] = 5;
         t.taskCount = t.highestTask = 5;
       },
       "Status date 11/06/86: work before period 4 counts as done"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plan);
    exchange::ProjectModel m;
    fourTasks(m, c.scale);
    // A name for a spreadsheet to keep whole: a comma and quotes.
    m.tasks->task(3).description = "Walls, \"north\" side";
    m.today = DateTime{1986, 11, 3, 9, 0, 0};
    m.todayPeriod = todayPeriod(m.session, m.today);
    const Baseline baseline = baselineOf(m, "PLAN", 0);
    c.change(*m.tasks);
    computeSchedule(*m.tasks, m.session.periodCount);
    m.today = c.status;
    m.todayPeriod = todayPeriod(m.session, m.today);
    const ProjectVariance v = varianceOf(m, baseline);

    const std::string text = varianceText(v);
    const std::string csv = varianceCsv(v);
    const std::string json = varianceJson(v);
    EXPECT_NE(text.find("\n" + std::string(c.statusLine) + "\n"), std::string::npos) << text;
    EXPECT_FALSE(hasNonNumber(text)) << text;
    EXPECT_FALSE(hasNonNumber(csv)) << csv;
    const nlohmann::json j = nlohmann::json::parse(json);
    const auto rows = csvRows(csv);
    ASSERT_EQ(rows.size(), 1 + v.tasks.size() + 1);
    ASSERT_EQ(j["tasks"].size(), v.tasks.size());
    std::map<std::string, std::size_t> column;
    for (std::size_t k = 0; k < rows[0].size(); ++k) column[rows[0][k]] = k;
    for (const auto& row : rows) ASSERT_EQ(row.size(), rows[0].size());

    for (std::size_t i = 0; i < v.tasks.size(); ++i) {
      const TaskVariance& t = v.tasks[i];
      SCOPED_TRACE("task " + std::to_string(t.number));
      const auto& row = rows[i + 1];
      const auto& jt = j["tasks"][i];
      EXPECT_EQ(row[column["description"]], jt["description"].get<std::string>());
      if (t.number == 3) {
        EXPECT_EQ(jt["description"], "Walls, \"north\" side");
      }
      const std::pair<const char*, double> figures[] = {
          {"pv", t.value.pv}, {"ev", t.value.ev}, {"ac", t.value.ac}, {"sv", t.value.sv()}, {"cv", t.value.cv()}};
      for (const auto& [name, value] : figures) {
        EXPECT_DOUBLE_EQ(jt["earned_value"][name].get<double>(), value) << name;
        EXPECT_DOUBLE_EQ(std::stod(row[column[name]]), std::round(value * 100) / 100) << name;
      }
      const std::optional<double> spi = t.value.spi();
      EXPECT_EQ(jt["earned_value"]["spi"].is_null(), !spi);
      EXPECT_EQ(row[column["spi"]].empty(), !spi);
    }
    const auto& total = j["totals"]["earned_value"];
    const auto& projectRow = rows.back();
    EXPECT_EQ(projectRow[0], "project");
    for (const char* name : {"bac", "pv", "ev", "ac"})
      EXPECT_DOUBLE_EQ(std::stod(projectRow[column[name]]), std::round(total[name].get<double>() * 100) / 100) << name;
    EXPECT_EQ(total["spi"].is_null(), projectRow[column["spi"]].empty());
    EXPECT_EQ(total["cpi"].is_null(), projectRow[column["cpi"]].empty());
  }
}

// A plan that runs from 1989 into 1990 on a week scale: a status date in the middle of a week
// of 1990 lies in that week, as today's period has it for any other date.
TEST(Variance, AStatusDateOfTheNextDecadeLiesInItsWeek) {
  exchange::ProjectModel m;
  fourTasks(m, "W", "090489");  // Monday 4 September 1989
  struct Case {
    DateTime today;
    int period;
  };
  // Monday 1 January 1990 begins week 18.
  const Case cases[] = {{{1990, 1, 1, 9, 0, 0}, 18}, {{1990, 1, 3, 9, 0, 0}, 18}, {{1990, 1, 8, 9, 0, 0}, 19}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.today.day));
    m.today = c.today;
    m.todayPeriod = todayPeriod(m.session, m.today);
    EXPECT_EQ(statusPeriodOf(m), c.period);
  }
}

TEST(Variance, IndicesAreLeftOutWhereTheyWouldDivideByZero) {
  exchange::ProjectModel m;
  handCase(m);
  m.today = DateTime{1986, 11, 3, 9, 0, 0};  // period 1: nothing planned or done before it
  m.todayPeriod = todayPeriod(m.session, m.today);
  const ProjectVariance v = varianceOf(m, baselineOf(m, "PLAN", 0));
  EXPECT_EQ(v.value.pv, 0);
  EXPECT_EQ(v.value.ac, 0);
  EXPECT_FALSE(v.value.spi());
  EXPECT_FALSE(v.value.cpi());
  EXPECT_TRUE(v.curve.empty());
}

}  // namespace
}  // namespace kv6::tracking

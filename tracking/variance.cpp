#include "tracking/variance.h"

#include <algorithm>

#include "common/calendar.h"
#include "tracking/baseline.h"

namespace kv6::tracking {

namespace {

double percentOf(const Task& t) {
  if (t.finished()) return 100;
  return std::clamp<double>(t.percentDone, 0, 100);
}

// The part of the work recorded as done that lies before the point `at`. The package keeps no
// history of progress: the work done is taken as spread evenly from the task's start to the
// status date (or its finish, when that comes first), so the curve ends on the EV of today.
double earnedPart(const BaselineTask& now, double at, int statusPeriod) {
  if (at >= statusPeriod) return 1;
  if (now.earlyStart >= statusPeriod) return 0;
  const double end = std::min<double>(now.earlyFinish, statusPeriod);
  return partBefore(now.earlyStart, end - now.earlyStart, at);
}

std::optional<double> ratio(double a, double b) {
  if (b == 0) return std::nullopt;
  return a / b;
}

// The day of an MMDDYY date in its plan's years, for comparing two plans' start dates.
long dayKey(const std::string& mmddyy) {
  const DateParts d = datePartsOf(mmddyy);
  return planStartYear(mmddyy) * 10000L + d.month * 100L + d.day;
}

DateTime dateTimeOf(const std::string& mmddyy) {
  const DateParts d = datePartsOf(mmddyy);
  return DateTime{planStartYear(mmddyy), d.month, d.day, 0, 0, 0};
}

}  // namespace

std::optional<double> periodShiftOf(const exchange::ProjectModel& model, const Baseline& baseline) {
  const SessionState& s = model.session;
  const std::string scale = s.timeScale == "W" || s.timeScale == "M" ? s.timeScale : "D";
  if (baseline.timeScale != scale) return std::nullopt;
  if (baseline.projectStart == s.startDate) return 0;
  if (dayKey(baseline.projectStart) > dayKey(s.startDate)) {
    // The baseline began later: its first period is the plan's period that holds its start.
    const int k = todayPeriod(s, dateTimeOf(baseline.projectStart));
    return k >= 1 ? k - 1 : 0;
  }
  // The baseline began earlier: the plan's first period is the baseline's period that holds the
  // plan's start, on the baseline's calendar (the same work days and holidays from its start).
  SessionState then = s;
  then.startDate = baseline.projectStart;
  CalendarInput input = model.calendar;
  rebuildProjectCalendar(then, input);
  const int k = todayPeriod(then, dateTimeOf(s.startDate));
  return k >= 1 ? -(k - 1) : 0;
}

std::optional<double> EarnedValue::spi() const { return ratio(ev, pv); }
std::optional<double> EarnedValue::cpi() const { return ratio(ev, ac); }

void EarnedValue::add(const EarnedValue& o) {
  bac += o.bac;
  pv += o.pv;
  ev += o.ev;
  ac += o.ac;
}

double partBefore(double start, double duration, double at) {
  if (duration <= 0) return at >= start ? 1 : 0;
  return std::clamp((at - start) / duration, 0.0, 1.0);
}

ProjectVariance varianceOf(const exchange::ProjectModel& model, const Baseline& baseline) {
  const SessionState& s = model.session;
  const TaskTable& table = *model.tasks;
  ProjectVariance v;
  v.projectFile = s.projectFile;
  v.projectName = s.projectName;
  v.projectStart = s.startDate;
  v.baseline = &baseline;
  v.statusDate = todayText(model.today);
  v.statusPeriod = statusPeriodOf(model);
  v.finish = table.schedule.latestFinish;
  const double at = v.statusPeriod;

  const std::optional<double> shift = periodShiftOf(model, baseline);
  v.periodShift = shift.value_or(0);
  // A baseline task in the plan's periods.
  auto inPlanPeriods = [&](BaselineTask b) {
    b.earlyStart += v.periodShift;
    b.earlyFinish += v.periodShift;
    return b;
  };
  const std::vector<const BaselineTask*> matched = baselineTasksOf(baseline, table);
  std::vector<bool> inPlan(kTaskSlots + 1, false);  // by baseline task number
  for (int p = 1; p <= table.taskCount; ++p) {
    const int n = table.displayOrder[p];
    TaskVariance t;
    t.number = n;
    t.now = currentFiguresOf(model, n);
    t.percentComplete = percentOf(table.task(n));
    v.cost += t.now.cost();
    if (const BaselineTask* b = matched[static_cast<std::size_t>(n)]) {
      inPlan[static_cast<std::size_t>(b->number)] = true;
      if (b->number != n) v.renumbered.push_back({n, b->number});
      t.baseline = inPlanPeriods(*b);
      t.value.bac = b->cost();
      t.value.pv = b->cost() * partBefore(t.baseline.earlyStart, b->duration, at);
      t.value.ev = b->cost() * t.percentComplete / 100;
    } else {
      t.kind = TaskVariance::Kind::added;
      t.baseline = BaselineTask{};
      t.baseline.number = n;
      v.added.push_back(n);
    }
    t.value.ac = t.now.cost() * t.percentComplete / 100;
    v.value.add(t.value);
    v.tasks.push_back(std::move(t));
  }
  for (const BaselineTask& b : baseline.tasks) {
    if (b.number <= kTaskSlots && inPlan[static_cast<std::size_t>(b.number)]) continue;
    TaskVariance t;
    t.kind = TaskVariance::Kind::removed;
    t.number = b.number;
    t.baseline = inPlanPeriods(b);
    t.now.number = b.number;
    t.value.bac = b.cost();
    t.value.pv = b.cost() * partBefore(t.baseline.earlyStart, b.duration, at);
    v.value.add(t.value);
    v.removed.push_back(b.number);
    v.tasks.push_back(std::move(t));
  }

  for (int p = 1; p + 1 <= v.statusPeriod && p <= kMaxPeriods; ++p) {
    CurvePoint point;
    point.period = p;
    point.date = p <= s.periodCount ? periodDateText(s, p) : "";
    for (const TaskVariance& t : v.tasks) {
      point.pv += t.value.bac * partBefore(t.baseline.earlyStart, t.baseline.duration, p + 1);
      if (t.kind == TaskVariance::Kind::kept)
        point.ev += t.value.bac * t.percentComplete / 100 * earnedPart(t.now, p + 1, v.statusPeriod);
    }
    v.curve.push_back(point);
  }

  if (!shift)
    v.notices.push_back("the project's time scale is not the baseline's (" + baseline.timeScale +
                        "): their periods are not alike and the slips do not compare");
  else if (v.periodShift != 0)
    v.notices.push_back("the project started " + slashedDate(baseline.projectStart) +
                        " in the baseline: its periods are moved by " + (v.periodShift > 0 ? "+" : "") +
                        std::to_string(static_cast<long>(v.periodShift)) + " to count from the start now");
  return v;
}

}  // namespace kv6::tracking

#include "tracking/baseline.h"

#include <algorithm>
#include <cmath>

#include "common/calendar.h"
#include "print/print_job.h"
#include "print/summaries.h"

namespace kv6::tracking {

BaselineTask currentFiguresOf(const exchange::ProjectModel& model, int n) {
  const SessionState& s = model.session;
  const Task& t = model.tasks->task(n);
  print::PrintTask task = print::printTaskOf(taskRecordOf(t, n, s), s);
  print::CostTable costs;
  print::addTaskCosts(s, task, costs);

  BaselineTask b;
  b.number = n;
  b.reference = t.reference;
  b.description = t.description;
  b.earlyStart = t.earlyStart;
  b.duration = t.duration;
  b.earlyFinish = static_cast<double>(t.earlyStart + t.duration);
  b.directCost = costs.totalDirect;
  b.resourceCost = costs.totalResource;
  setBaselineDates(b, s);
  return b;
}

Baseline baselineOf(const exchange::ProjectModel& model, const std::string& name, int number) {
  const SessionState& s = model.session;
  const TaskTable& table = *model.tasks;
  Baseline b;
  b.number = number;
  b.name = name;
  b.statusDate = todayText(model.today);
  b.projectStart = s.startDate;
  b.timeScale = s.timeScale == "W" || s.timeScale == "M" ? s.timeScale : "D";
  b.projectFinish = table.schedule.latestFinish;
  for (int p = 1; p <= table.taskCount; ++p) {
    b.tasks.push_back(currentFiguresOf(model, table.displayOrder[p]));
    b.totalCost += b.tasks.back().cost();
  }
  return b;
}

int statusPeriodOf(const exchange::ProjectModel& model) {
  const SessionState& s = model.session;
  const std::string today = todayText(model.today);
  if (dateAfterCalendar(s, today)) return s.periodCount + 1;
  if (model.todayPeriod != 0) return model.todayPeriod;
  // Today's period compares the years by their last digits, so in a plan that runs from 1989
  // into 1990 a status date of 1990 would lie before the start. Among the plan's years (see
  // yearInPlan) it lies after it wherever the calendar reaches that year: the period is then
  // the one that holds it, as today's period has it for any other date.
  const DateParts d = datePartsOf(today);
  const long wanted = yearInPlan(today, s.startDate) * 10000L + d.month * 100L + d.day;
  if (wanted / 10000 == planStartYear(s.startDate)) return 0;
  const int last = std::clamp<int>(s.periodCount, 0, kMaxPeriods);
  long date = 0;
  for (int k = 1; k <= last; ++k) {
    const std::string begins = periodDateText(s, k);
    if (begins.empty()) break;
    const DateParts p = datePartsOf(begins);
    date = yearInPlan(begins, s.startDate) * 10000L + p.month * 100L + p.day;
    if (date < wanted) continue;
    // As today's period has it: a month or a week holds the days up to the next one's
    // beginning, so the period is the one before, unless a week begins on that very day.
    if (s.timeScale == "M") return k - 1;
    if (s.timeScale == "W" && date > wanted && k > 1) return k - 1;
    return k;
  }
  // Past the last period's beginning in the calendar's last year: after the calendar.
  return date / 10000 == wanted / 10000 ? s.periodCount + 1 : 0;
}

Keeping keepBaseline(BaselineSet& set, Baseline baseline) {
  Keeping k;
  auto same = std::find_if(set.baselines.begin(), set.baselines.end(), [&](const Baseline& b) {
    return set.find(baseline.name) == &b;
  });
  if (same != set.baselines.end()) {
    k.outcome = Keeping::Outcome::replaced;
    k.previous = *same;
    baseline.number = same->number;
    set.baselines.erase(same);
  } else {
    std::optional<int> free = set.freeNumber();
    if (!free) {
      k.outcome = Keeping::Outcome::full;
      return k;
    }
    baseline.number = *free;
  }
  set.baselines.push_back(std::move(baseline));
  return k;
}

bool dropBaseline(BaselineSet& set, const std::string& name) {
  const Baseline* b = set.find(name);
  if (!b) return false;
  set.baselines.erase(set.baselines.begin() + (b - set.baselines.data()));
  return true;
}

}  // namespace kv6::tracking

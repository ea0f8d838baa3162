#pragma once
// The project now against one of its baselines: per task and for the project, the slip of the
// start and the finish, the change of duration and cost, and the earned value at the status
// date. The figures, as the project-management literature defines them:
//
//   start slip      start now - baseline start (periods; positive = later than planned)
//   finish slip     finish now - baseline finish (periods; the finish is the early finish,
//                   the first period after the task)
//   duration var.   duration now - baseline duration (periods)
//   cost variance   cost now - baseline cost (positive = dearer than planned); the cost is the
//   (of the plan)   direct cost plus the resource cost at the resource list's rates
//   BAC             budget at completion: the task's baseline cost
//   PV              planned value: the baseline cost of the work the baseline planned before
//                   the status date - BAC x the part of the task's baseline periods that lies
//                   before the status period (the cost is spread evenly over its periods)
//   EV              earned value: BAC x percent complete (100 for a finished task)
//   AC              actual cost - the package records no costs spent, so this is the cost
//                   the current plan gives the work done: cost now x percent complete. It
//                   cannot know costs beyond the plan's rates (overtime, invoices, price
//                   changes), which a real actual cost would hold.
//   SV = EV - PV    schedule variance (negative = behind)
//   CV = EV - AC    cost variance of the work done (negative = over budget)
//   SPI = EV / PV   schedule performance index (below 1 = behind); none when PV is 0
//   CPI = EV / AC   cost performance index (below 1 = over budget); none when AC is 0
//
// Tasks are matched by task number and, after a renumbering, by their reference and
// description (see baselineTasksOf). A task of the plan that the baseline did not have is
// "added" (it has no budget: BAC, PV and EV 0, its AC counts); a task of the baseline that the
// plan no longer has is "removed" (its PV counts; nothing is earned of it).
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/baseline_file.h"
#include "exchange/project_model.h"

namespace kv6::tracking {

struct EarnedValue {
  double bac = 0;
  double pv = 0;
  double ev = 0;
  double ac = 0;
  double sv() const { return ev - pv; }
  double cv() const { return ev - ac; }
  std::optional<double> spi() const;
  std::optional<double> cpi() const;
  void add(const EarnedValue& other);
};

struct TaskVariance {
  enum class Kind { kept, added, removed } kind = Kind::kept;
  int number = 0;
  BaselineTask baseline;  // zeros for an added task
  BaselineTask now;       // zeros for a removed task
  double percentComplete = 0;  // 0-100
  EarnedValue value;

  double startSlip() const { return now.earlyStart - baseline.earlyStart; }
  double finishSlip() const { return now.earlyFinish - baseline.earlyFinish; }
  double durationVariance() const { return now.duration - baseline.duration; }
  double costVariance() const { return now.cost() - baseline.cost(); }
};

// The cumulated planned and earned value at the end of one period.
struct CurvePoint {
  int period = 0;
  std::string date;  // MMDDYY of the period's first day
  double pv = 0;
  double ev = 0;
};

struct ProjectVariance {
  std::string projectFile;
  std::string projectName;
  std::string projectStart;  // MMDDYY, the plan's start now
  const Baseline* baseline = nullptr;
  std::string statusDate;  // MMDDYY
  int statusPeriod = 0;    // see statusPeriodOf: work before this period counts as done
  double finish = 0;       // greatest early finish now
  double cost = 0;         // total cost now
  EarnedValue value;
  std::vector<TaskVariance> tasks;  // the plan's tasks in display order, then the removed ones
  std::vector<int> added;
  std::vector<int> removed;
  // Tasks matched with a baseline task of another number: {number now, number in the baseline}.
  std::vector<std::pair<int, int>> renumbered;
  // PV and EV summed to the end of each period 1 .. statusPeriod - 1, then at the status date.
  std::vector<CurvePoint> curve;
  // Said once above the figures: the plan's start date is not the baseline's (its periods
  // are moved), or its time scale is not (the periods do not compare).
  std::vector<std::string> notices;

  // The baseline's periods are counted from the plan's start now (see periodShiftOf): its
  // tasks' early starts and finishes here, and baselineFinish, are moved by periodShift.
  double periodShift = 0;

  double baselineFinish() const { return baseline->projectFinish + periodShift; }
  double finishSlip() const { return finish - baselineFinish(); }
  double costVariance() const { return cost - baseline->totalCost; }
};

// The number of the plan's periods to add to a period of the baseline to count it from the
// plan's start now: 0 when the project's start date is the baseline's, positive when the
// baseline began later. nullopt when the time scales differ (a day and a week do not compare).
std::optional<double> periodShiftOf(const exchange::ProjectModel& model, const Baseline& baseline);

// The part of a task's periods [start, start + duration) that lies before the point `at`:
// 0 .. 1; a milestone (duration 0) is all there once `at` reaches its start.
double partBefore(double start, double duration, double at);

ProjectVariance varianceOf(const exchange::ProjectModel& model, const Baseline& baseline);

}  // namespace kv6::tracking

/*
 * Turns a project model into the numbers the charts place. chartPlanOf walks the tasks in display
 * order and has chartTaskOf work out each bar; where the baseline knows the task, baselineBarOf
 * puts the baseline's figures through the same bar rule. The last period grows as the bars are
 * found and must be final before the usage series are made, since they are cut to it. Resources
 * and costs are worked out only for the page.
 */
#include "charts/chart_plan.h"

#include <algorithm>
#include <cmath>

#include "common/project_file.h"
#include "print/print_job.h"
#include "print/summaries.h"
#include "scheduler/critical_path.h"
#include "scheduler/graph_bar.h"
#include "scheduler/level_usage.h"
#include "scheduler/scheduler_state.h"
#include "tracking/variance.h"

namespace kv6::charts {

namespace {

ChartTask chartTaskOf(const exchange::ProjectModel& model, int position) {
  const TaskTable& table = *model.tasks;
  const int n = table.displayOrder[position];
  const Task& t = table.task(n);
  const sched::BarTask bar = sched::barTaskOf(t);
  const sched::BarExtent extent = sched::barExtent(bar);
  const bool criticalPath = model.session.criticalPath == "Y";

  ChartTask c;
  c.number = n;
  c.position = position;
  c.reference = t.reference;
  c.description = t.description;
  // Ends are exclusive, so both may reach kMaxPeriods + 1. The clamped start is the lower limit
  // for the end, so a bar never gets a negative width.
  c.start = std::clamp(extent.start, 1, kMaxPeriods + 1);
  c.end = std::clamp(extent.end(), c.start, kMaxPeriods + 1);
  // Taken from the unclamped length: a bar pushed to zero width by the clamps is still no
  // milestone.
  c.milestone = extent.length == 0;
  c.finished = t.finished();
  c.critical = isCriticalForDisplay(table, n, static_cast<float>(extent.end()),
                                    model.session.criticalPath);
  const int G = extent.floatPeriods;
  // With end 8 and G 3 the float runs to 11. Codes from endTask upwards are no lengths and must
  // not be drawn as such.
  c.floatEnd = criticalPath && G > 0 && G < floatcode::endTask
                   ? std::min(c.end + G, kMaxPeriods + 1)
                   : c.end;
  // A bar from 5 to 8 at 50 percent is done up to 6.5; dividing by 100.0 keeps the half period.
  if (c.finished)
    c.doneEnd = c.end;
  else
    c.doneEnd = c.start + (c.end - c.start) * std::clamp<int>(t.percentDone, 0, 100) / 100.0;
  c.fixedStartPeriod = t.startPeriod > 0 ? t.startPeriod : 0;
  c.link = t.linkTask();
  if (c.link) c.linkedProject = linkedProjectName(t.description);
  // The end mark of the time graph: a task with float code 9999 or 9997 ends with the
  // no-successors mark.
  c.hasSuccessors = !(G == floatcode::noSuccessors || G == floatcode::endTask);
  // The first zero slot ends the list. The limit is tested before the slot is read.
  int links = 0;
  while (links < kDependencySlots && t.dependencies[links + 1] != 0) ++links;
  c.links.reserve(static_cast<std::size_t>(links));
  for (int k = 1; k <= links; ++k) c.links.push_back({t.dependencies[k], t.offset});
  return c;
}

// The baseline's figures drawn by the bar rule of the screens: as a task of the table that
// starts and lasts where the baseline had it, unfinished.
BaselineBar baselineBarOf(const BaselineTask& b, const Task& now) {
  Task planned;
  planned.earlyStart = static_cast<float>(b.earlyStart);
  // Held to the 16-bit range before the cast, as converting a double outside it is undefined.
  planned.earlyStartWhole = static_cast<int16_t>(std::clamp(std::floor(b.earlyStart), -32768.0, 32767.0));
  planned.duration = static_cast<float>(b.duration);
  planned.floatCode = floatcode::noSuccessors;
  const sched::BarExtent extent = sched::barExtent(sched::barTaskOf(planned));
  BaselineBar bar;
  bar.start = std::clamp(extent.start, 1, kMaxPeriods + 1);
  bar.end = std::clamp(extent.end(), bar.start, kMaxPeriods + 1);
  // Slips come from the exact figures, not the clamped bars: now 6, baseline 4 gives 2, and a
  // positive slip is late.
  bar.startSlip = static_cast<double>(now.earlyStart) - b.earlyStart;
  bar.finishSlip = static_cast<double>(now.earlyStart + now.duration) - b.earlyFinish;
  return bar;
}

// Codes are compared whole, so the caller passes the code already padded.
bool usesResource(const std::vector<sched::UsageTask>& tasks, const std::string& code) {
  for (const sched::UsageTask& t : tasks)
    for (int k = 1; k <= kResourceSlots; ++k)
      if (t.resourceCodes[k] == code) return true;
  return false;
}

}  // namespace

ChartPlan chartPlanOf(const exchange::ProjectModel& model, PlanFor use) {
  const SessionState& s = model.session;
  const TaskTable& table = *model.tasks;
  ChartPlan plan;
  plan.criticalPath = s.criticalPath == "Y";
  if (!model.chartBaseline.empty()) plan.baseline = model.baselines().find(model.chartBaseline);

  // Starting from at least 1 gives a project without tasks one period, and keeps the status date
  // in the picture.
  int last = std::max(1, model.todayPeriod);
  // Made once at its size: grown step by step, the bars would be moved into fresh memory at
  // every step.
  plan.tasks.reserve(static_cast<std::size_t>(std::max(table.taskCount, 0)));
  const std::vector<const BaselineTask*> matched =
      plan.baseline ? baselineTasksOf(*plan.baseline, table) : std::vector<const BaselineTask*>{};
  // The baseline's periods counted from the plan's start now, as the variance counts them.
  const double shift = plan.baseline ? tracking::periodShiftOf(model, *plan.baseline).value_or(0) : 0;
  for (int p = 1; p <= table.taskCount; ++p) {
    plan.tasks.push_back(chartTaskOf(model, p));
    ChartTask& c = plan.tasks.back();
    // The start counts on its own because a milestone at 12 without float has floatEnd - 1 = 11.
    last = std::max({last, c.start, c.floatEnd - 1});
    if (!plan.baseline) continue;
    // Indexed by task number, not by row; null leaves the task without a baseline bar.
    if (const BaselineTask* b = matched[static_cast<std::size_t>(c.number)]) {
      // Shifted on a copy, so the model's baseline stays as stored.
      BaselineTask moved = *b;
      moved.earlyStart += shift;
      moved.earlyFinish += shift;
      c.baseline = baselineBarOf(moved, table.task(c.number));
      last = std::max({last, c.baseline->start, c.baseline->end - 1});
    }
  }
  plan.lastPeriod = std::min(last, kMaxPeriods);
  if (use == PlanFor::gantt) return plan;

  std::vector<sched::UsageTask> usageTasks;
  usageTasks.reserve(static_cast<std::size_t>(table.taskCount));
  for (int p = 1; p <= table.taskCount; ++p) usageTasks.push_back(sched::usageTaskOf(table.at(p)));
  for (int r = 1; r <= print::resourceCount(s); ++r) {
    const std::string code = sched::padded(s.resourceCodes[r], 4);
    if (!usesResource(usageTasks, code)) continue;
    ResourceSeries series;
    series.slot = r;
    series.code = s.resourceCodes[r];
    series.description = s.resourceDescriptions[r];
    series.usage = sched::levelUsageSeries(usageTasks, code, plan.lastPeriod);
    // The peak starts at 0, so an idle series keeps a peak of 0.
    for (float u : series.usage) series.peak = std::max(series.peak, u);
    plan.resources.push_back(std::move(series));
  }

  // The cost summary's figures: each task as the print program loads it from the saved file.
  for (int p = 1; p <= table.taskCount; ++p) {
    const int n = table.displayOrder[p];
    print::PrintTask task = print::printTaskOf(taskRecordOf(table.task(n), n, s), s);
    print::addTaskCosts(s, task, plan.costs);
  }
  return plan;
}

}  // namespace kv6::charts

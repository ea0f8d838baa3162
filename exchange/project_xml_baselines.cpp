#include "exchange/project_xml_baselines.h"

#include <algorithm>
#include <cmath>

#include "common/baseline_file.h"
#include "common/numbers.h"
#include "common/task_file.h"
#include "exchange/exchange_text.h"
#include "exchange/project_xml.h"

namespace kv6::exchange {

namespace {

// A point of the schedule of a date and time of the file, folded into the package's decade.
// A date of the file as a point of the schedule, moved with the whole plan.
bool pointOfText(const PlanTime& time, long long moveDays, const std::string& text, double& point) {
  DateTime t;
  if (!parseIsoDateTime(text, t)) return false;
  point = time.pointOf(movedByDays(t, moveDays));
  return true;
}

}  // namespace

std::vector<BaselineMatch> baselineMatchesOf(const ProjectModel& m) {
  std::vector<BaselineMatch> out;
  for (int k = 0; k < kMaxBaselines; ++k)  // in the order of their numbers
    for (const Baseline& b : m.baselines().baselines)
      if (b.number == k) out.push_back({&b, baselineTasksOf(b, *m.tasks)});
  return out;
}

std::vector<TaskBaselineElement> taskBaselines(const ProjectModel& m, const std::vector<BaselineMatch>& matches,
                                               const PlanTime& time, int number) {
  const double secondsPerPeriod = time.periodMinutes() * 60;
  std::vector<TaskBaselineElement> out;
  if (number < 1 || number > kTaskSlots) return out;
  for (const BaselineMatch& match : matches) {
    const BaselineTask* t = match.byNumber[static_cast<std::size_t>(number)];
    if (!t) continue;
    TaskBaselineElement& e = out.emplace_back();
    e.number = match.baseline->number;
    e.start = time.outward(time.instantOf(t->earlyStart, false));
    e.finish = time.outward(t->duration > 0 ? time.instantOf(t->earlyFinish, true)
                                            : time.instantOf(t->earlyStart, false));
    e.durationSeconds = std::round(t->duration * secondsPerPeriod);
    e.durationFormat = durationFormatOfScale(m.session.timeScale);
    e.cost = t->cost();
  }
  return out;
}

void addImportedBaselines(pugi::xml_node project, const std::map<int, int>& numberOfUid,
                          const TaskTable& table, const PlanTime& time, double minutesPerPeriod,
                          long long moveDays, const SessionState& session,
                          const std::string& projectPath, ImportResult& result) {
  std::map<int, Baseline> byNumber;
  int unread = 0, repeated = 0, outOfRange = 0;
  pugi::xml_node tasks = childElement(project, "Tasks");
  for (pugi::xml_node t = tasks.first_child(); t; t = t.next_sibling()) {
    if (!elementNamed(t, "Task")) continue;
    const auto number = numberOfUid.find(static_cast<int>(std::lround(numericValue(childText(t, "UID")))));
    if (number == numberOfUid.end()) continue;  // a summary or a task the import left out
    for (pugi::xml_node e = t.first_child(); e; e = e.next_sibling()) {
      if (!elementNamed(e, "Baseline")) continue;
      const double k = numericValue(childText(e, "Number"));
      BaselineTask bt;
      double seconds = 0;
      const bool whole = k >= 0 && k < kMaxBaselines && k == std::floor(k);
      if (!whole || !pointOfText(time, moveDays, childText(e, "Start"), bt.earlyStart) ||
          !parseDuration(childText(e, "Duration"), seconds)) {
        ++unread;
        continue;
      }
      // A duration or a cost past what the package holds (what its baseline file then could not
      // be read back with) leaves the entry out.
      const double periods = std::max(0.0, seconds / 60 / minutesPerPeriod);
      const double cost = numericValue(childText(e, "Cost"));
      if (periods > kMaxDurationPeriods || std::fabs(cost) > kBaselineCostLimit / kMaxTasks) {
        ++outOfRange;
        continue;
      }
      const Task& task = table.task(number->second);
      bt.number = number->second;
      bt.reference = task.reference;
      bt.description = task.description;
      bt.duration = periods;
      bt.earlyFinish = bt.earlyStart + bt.duration;
      bt.directCost = singleOf(cost);
      setBaselineDates(bt, session);
      Baseline& b = byNumber[static_cast<int>(k)];
      if (b.task(bt.number)) {
        ++repeated;  // a second entry of one number for one task: the first one is kept
        continue;
      }
      b.tasks.push_back(bt);
    }
  }
  if (unread > 0)
    result.reports.push_back("baseline entries without a number 0-10, a start or a duration left out: " +
                             std::to_string(unread));
  if (outOfRange > 0)
    result.reports.push_back("baseline entries with a duration or a cost the package cannot hold left out: " +
                             std::to_string(outOfRange));
  if (repeated > 0)
    result.reports.push_back("baseline entries repeating a number their task had already left out "
                             "(the first is kept): " + std::to_string(repeated));
  if (byNumber.empty()) return;

  std::string status = childText(project, "StatusDate");
  DateTime taken;
  std::string statusDate = session.startDate;
  if (parseIsoDateTime(status, taken)) statusDate = todayText(movedByDays(taken, moveDays));
  BaselineSet set;
  for (auto& [k, b] : byNumber) {
    b.number = k;
    b.name = defaultBaselineName(k);
    b.statusDate = statusDate;
    b.projectStart = session.startDate;
    b.timeScale = session.timeScale == "W" || session.timeScale == "M" ? session.timeScale : "D";
    // In the plan's display order.
    std::vector<BaselineTask> ordered;
    for (int p = 1; p <= table.taskCount; ++p)
      for (const BaselineTask& t : b.tasks)
        if (t.number == table.displayOrder[p]) ordered.push_back(t);
    b.tasks = std::move(ordered);
    for (const BaselineTask& t : b.tasks) {
      b.projectFinish = std::max(b.projectFinish, t.earlyFinish);
      b.totalCost += t.cost();
    }
    set.baselines.push_back(std::move(b));
  }
  result.files.push_back({baselineFileName(projectPath), baselineFileText(set, session)});
  result.reports.push_back("baselines " + [&] {
    std::string names;
    for (const Baseline& b : set.baselines) names += (names.empty() ? "" : ", ") + b.name;
    return names;
  }() + " were kept in " + baselineFileName(projectPath) +
                           " (the format gives them no names: they are named by their numbers)");
}

}  // namespace kv6::exchange

/*
 * Carries baselines between the package and Project XML in both directions. Going out,
 * baselineMatchesOf pairs the baselines with the plan's tasks once, and taskBaselines then turns
 * those pairs into element values task by task. Coming in, readImportedBaselines gathers the
 * usable entries by baseline number and counts the rest, and addImportedBaselines reports the
 * counts and makes the baseline file. The import half needs a task table already numbered and put
 * in display order.
 */
#include "exchange/project_xml_baselines.h"

#include <algorithm>
#include <cmath>

#include "common/baseline_file.h"
#include "common/numbers.h"
#include "common/task_file.h"
#include "exchange/exchange_text.h"
#include "exchange/project_xml.h"

namespace kv6::exchange {

std::vector<BaselineMatch> baselineMatchesOf(const ProjectModel& m) {
  std::vector<BaselineMatch> out;
  // A baseline whose number is outside this range is not matched. The matches point into the
  // model's own set, so the model must outlive them and its set must not change meanwhile.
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
    // Null where this baseline does not have the task; no element is made for it then.
    const BaselineTask* t = match.byNumber[static_cast<std::size_t>(number)];
    if (!t) continue;
    TaskBaselineElement& e = out.emplace_back();
    e.number = match.baseline->number;
    e.start = time.outward(time.instantOf(t->earlyStart, false));
    // A task without duration gets its start instant as its finish too, so the two dates are
    // equal.
    e.finish = time.outward(t->duration > 0 ? time.instantOf(t->earlyFinish, true)
                                            : time.instantOf(t->earlyStart, false));
    // Rounded to whole seconds: with periods of 480 minutes, 2.5 periods give 72000 seconds.
    e.durationSeconds = std::round(t->duration * secondsPerPeriod);
    e.durationFormat = durationFormatOfScale(m.session.timeScale);
    e.cost = t->cost();
  }
  return out;
}

ImportedBaselines readImportedBaselines(const std::vector<ImportedTask>& tasks, const TaskTable& table,
                                        double minutesPerPeriod, const SessionState& session,
                                        const BaselineValueReaders& read) {
  ImportedBaselines found;
  for (const ImportedTask& imported : tasks) {
    const std::string what = imported.label + " Baseline";
    for (pugi::xml_node e = imported.element.first_child(); e; e = e.next_sibling()) {
      if (!elementNamed(e, "Baseline")) continue;
      // No number is the first baseline; a text that is no number is none of them.
      const pugi::xml_node numbered = childElement(e, "Number");
      const double k = xmlTrimmed(numbered.child_value()).empty() ? 0 : read.number(numbered, -1, what);
      BaselineTask bt;
      double seconds = 0;
      // The -1 of an unreadable number fails here, and so does 1.5, which makes the later cast to
      // int exact. The condition below stops at its first failure, so an entry is counted as
      // unread once.
      const bool whole = k >= 0 && k < kMaxBaselines && k == std::floor(k);
      const int format = static_cast<int>(read.number(childElement(e, "DurationFormat"),
                                                      durationFormatOfScale(session.timeScale), what));
      if (!whole || !read.point(childText(e, "Start"), bt.earlyStart) ||
          !read.duration(childText(e, "Duration"), format, what, seconds)) {
        ++found.unread;
        continue;
      }
      // A duration or a cost past what the package holds (what its baseline file then could not
      // be read back with) leaves the entry out.
      const double periods = std::max(0.0, seconds / 60 / minutesPerPeriod);
      const double cost = read.number(childElement(e, "Cost"), 0, what);
      // The cost limit is shared out over the most tasks a plan can have, so the total of a full
      // baseline still stays within kBaselineCostLimit.
      if (periods > kMaxDurationPeriods || std::fabs(cost) > kBaselineCostLimit / kMaxTasks) {
        ++found.outOfRange;
        continue;
      }
      const Task& task = table.task(imported.number);
      bt.number = imported.number;
      bt.reference = task.reference;
      bt.description = task.description;
      // 57600 seconds at 480 minutes to a period are 2 periods; a negative duration has become 0.
      bt.duration = periods;
      // The file's own Finish is not read: a start at point 5 with 2 periods finishes at 7.
      bt.earlyFinish = bt.earlyStart + bt.duration;
      bt.directCost = singleOf(cost);
      setBaselineDates(bt, session);
      // The baseline is created here, after the checks, so byNumber never holds one without tasks,
      // and a rejected entry does not take the place of a good one after it.
      Baseline& b = found.byNumber[static_cast<int>(k)];
      if (b.task(bt.number)) {
        ++found.repeated;  // a second entry of one number for one task: the first one is kept
        continue;
      }
      b.tasks.push_back(bt);
    }
  }
  return found;
}

void addImportedBaselines(ImportedBaselines&& found, pugi::xml_node project, const TaskTable& table,
                          long long moveDays, const SessionState& session, const std::string& projectPath,
                          ImportResult& result) {
  const int unread = found.unread, repeated = found.repeated, outOfRange = found.outOfRange;
  std::map<int, Baseline>& byNumber = found.byNumber;
  if (unread > 0)
    result.reports.push_back("baseline entries without a number 0-10, a start or a duration left out: " +
                             std::to_string(unread));
  if (outOfRange > 0)
    result.reports.push_back("baseline entries with a duration or a cost the package cannot hold left out: " +
                             std::to_string(outOfRange));
  if (repeated > 0)
    result.reports.push_back("baseline entries repeating a number their task had already left out "
                             "(the first is kept): " + std::to_string(repeated));
  // Comes after the reports, so a file whose entries were all rejected still says so, though no
  // baseline file is made.
  if (byNumber.empty()) return;

  std::string status = childText(project, "StatusDate");
  DateTime taken;
  std::string statusDate = session.startDate;
  // StatusDate moves by the same days as the plan's other dates; without a readable one the
  // project's start date stands.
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
    // Display positions count from 1. With tasks shown as 3, 1, 2 and entries for 1 and 3, the
    // result is 3, 1.
    for (int p = 1; p <= table.taskCount; ++p)
      for (const BaselineTask& t : b.tasks)
        if (t.number == table.displayOrder[p]) ordered.push_back(t);
    b.tasks = std::move(ordered);
    for (const BaselineTask& t : b.tasks) {
      b.projectFinish = std::max(b.projectFinish, t.earlyFinish);
      b.totalCost += t.cost();
    }
    // The map gives its keys in ascending order, so the set is in number order; `b` is moved from
    // and must not be read afterwards.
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

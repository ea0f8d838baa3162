#pragma once
// A project's baselines in Project XML: each task's <Baseline> elements (Number, Start, Finish,
// Duration, DurationFormat, Cost), written after its links, and read back into a baseline
// file. The format numbers a task's baselines 0-10 and gives them no name, no status date and
// no project-level element: an imported baseline is named by its number (BASELINE,
// BASELINE1 ...), takes the file's status date, and its project finish and total cost are
// those of its tasks; its cost is one amount (the direct cost, none of it resource cost).
#include <map>
#include <vector>
#include <pugixml.hpp>

#include "exchange/plan_time.h"
#include "exchange/project_model.h"
#include "exchange/project_xml_reader.h"

namespace kv6::exchange {

// How the Project XML readers find an element: by its local name, whatever namespace prefix it
// carries (the reader's own rule, shared so that the baselines are read as everything else).
pugi::xml_node childElement(pugi::xml_node parent, std::string_view name);
std::string childText(pugi::xml_node parent, std::string_view name);
bool elementNamed(pugi::xml_node n, std::string_view name);

// One <Baseline> element of a task: its values as the format holds them.
struct TaskBaselineElement {
  int number = 0;              // Number
  DateTime start, finish;      // Start, Finish
  double durationSeconds = 0;  // Duration
  int durationFormat = 0;      // DurationFormat
  double cost = 0;             // Cost
};

// Every baseline's tasks by the plan's task number (baselineTasksOf), in the order of the
// baselines' numbers: made once for a document, a renumbered task keeping its own baselines.
struct BaselineMatch {
  const Baseline* baseline = nullptr;
  std::vector<const BaselineTask*> byNumber;
};
std::vector<BaselineMatch> baselineMatchesOf(const ProjectModel& model);

// The <Baseline> elements of task `number`, one for each baseline that has the task, in the
// order of their numbers.
std::vector<TaskBaselineElement> taskBaselines(const ProjectModel& model, const std::vector<BaselineMatch>& matches,
                                               const PlanTime& time, int number);

// What an import found of the baselines of the plan `project` (its <Project> element).
// `numberOfUid` maps a task's UID to its task number; `table` is the imported task table,
// scheduled; `minutesPerPeriod` is the file's working time in one period; `moveDays` is the
// one move of every date of the file into the package's years. Adds the baseline
// file to `result.files` (before the definition) when any task has a baseline, and a report
// line for whatever it left out.
void addImportedBaselines(pugi::xml_node project, const std::map<int, int>& numberOfUid,
                          const TaskTable& table, const PlanTime& time, double minutesPerPeriod,
                          long long moveDays, const SessionState& session,
                          const std::string& projectPath, ImportResult& result);

}  // namespace kv6::exchange

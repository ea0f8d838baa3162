#pragma once
// A project's baselines in Project XML: each task's <Baseline> elements (Number, Start, Finish,
// Duration, DurationFormat, Cost), written after its links, and read back into a baseline
// file. The format numbers a task's baselines 0-10 and gives them no name, no status date and
// no project-level element: an imported baseline is named by its number (BASELINE,
// BASELINE1 ...), takes the file's status date, and its project finish and total cost are
// those of its tasks; its cost is one amount (the direct cost, none of it resource cost).
#include <functional>
#include <map>
#include <string>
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

// A task of an import as its baselines are read: its element, its number in the plan, and its
// label for the lines ("task 12 'Frame walls'").
struct ImportedTask {
  pugi::xml_node element;
  int number = 0;
  std::string label;
};
// How an entry's values are read: by the import's own readers, so that a baseline's number,
// date and duration are read as strictly as the task's own, with the same lines.
struct BaselineValueReaders {
  // The element's number (`fallback` for none, and for a text that is no number, with a line).
  std::function<double(pugi::xml_node element, double fallback, const std::string& what)> number;
  // A date of the file as a point of the schedule; false for no date.
  std::function<bool(std::string_view text, double& point)> point;
  // A duration in seconds of work (`format`: its DurationFormat); false when it is not one.
  std::function<bool(std::string_view text, int format, const std::string& what, double& seconds)> duration;
};
// The baselines an import found, before the files are made.
struct ImportedBaselines {
  std::map<int, Baseline> byNumber;
  int unread = 0, repeated = 0, outOfRange = 0;
};

// The baselines of the import's tasks (`tasks`, the summaries and the tasks left out not among
// them). `table` is the imported task table, scheduled; `minutesPerPeriod` is the file's working
// time in one period.
ImportedBaselines readImportedBaselines(const std::vector<ImportedTask>& tasks, const TaskTable& table,
                                        double minutesPerPeriod, const SessionState& session,
                                        const BaselineValueReaders& read);
// Adds the baseline file of `found` to `result.files` (before the definition) when any task has
// a baseline, and a report line for whatever was left out. `project` is the <Project> element;
// `moveDays` the one move of every date of the file into the package's years.
void addImportedBaselines(ImportedBaselines&& found, pugi::xml_node project, const TaskTable& table,
                          long long moveDays, const SessionState& session, const std::string& projectPath,
                          ImportResult& result);

}  // namespace kv6::exchange

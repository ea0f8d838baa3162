#pragma once
// Taking a baseline: the project as the model holds it scheduled now (every task's early start
// and finish, duration, direct and resource cost; the project's finish and total cost; the
// status date), and keeping it in the project's set of baselines.
#include <optional>
#include <string>

#include "common/baseline_file.h"
#include "exchange/project_model.h"

namespace kv6::tracking {

// One task of the current schedule in the figures a baseline keeps. Costs follow the print
// program's rules: the direct cost as entered, the resource cost quantity x the resource's cost
// per period x the duration.
BaselineTask currentFiguresOf(const exchange::ProjectModel& model, int taskNumber);

// The whole project scheduled now as baseline `number` named `name`.
Baseline baselineOf(const exchange::ProjectModel& model, const std::string& name, int number);

// The point of the package's today in the project's periods: today's period, 0 when the
// status date lies before the project's start, the period after the last one when it lies
// after the calendar.
int statusPeriodOf(const exchange::ProjectModel& model);

// Where a taken baseline went in the set.
struct Keeping {
  enum class Outcome { added, replaced, full } outcome = Outcome::added;
  Baseline previous;  // replaced: the baseline that had the name
};

// Adds `baseline` to the set as its newest member. A baseline of the same name is replaced
// (the new one keeps its number); else the baseline gets the set's first free number. A set of
// 11 baselines takes no new name (`full`; the set is unchanged).
Keeping keepBaseline(BaselineSet& set, Baseline baseline);
// Removes the baseline of that name; false when there is none.
bool dropBaseline(BaselineSet& set, const std::string& name);

}  // namespace kv6::tracking

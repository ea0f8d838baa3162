#pragma once
// What the charts show of a project, worked out by the package's own rules: each task's bar as
// the GRAPH screen draws it (start, end, float, done part, critical for display), its links,
// each used resource's load per period as the LEVEL screen counts it, and the cost per period
// of the print program's cost summary. The pictures only place these numbers.
#include <optional>
#include <string>
#include <vector>

#include "exchange/project_model.h"
#include "print/print_run.h"

namespace kv6::charts {

struct ChartLink {
  int predecessor = 0;  // task number
  int offset = 0;       // the successor's offset in periods (added after the predecessor's end)
};

// A task's bar in the baseline the charts compare with, by the same bar rule as the task's own.
struct BaselineBar {
  int start = 1;
  int end = 1;  // == start for a milestone
  double startSlip = 0;   // periods, now - baseline (the exact figures of the variance)
  double finishSlip = 0;
};

struct ChartTask {
  int number = 0;
  int position = 0;  // 1.. in display order: the row
  std::string reference;
  std::string description;
  // The bar: periods start .. end - 1, so `end` is the early finish (the first period after
  // it); a milestone has start == end.
  int start = 1;
  int end = 1;
  int floatEnd = 1;      // end of the free float drawn after the bar (== end when none)
  double doneEnd = 1;    // end of the part done (== start when none, == end when finished)
  bool critical = false; // the display rule of the screens
  bool finished = false;
  bool milestone = false;
  int fixedStartPeriod = 0;   // period of the fixed start date, 0 = none
  bool link = false;
  std::string linkedProject;  // the project a link task stands for
  bool hasSuccessors = false;
  std::vector<ChartLink> links;  // one per dependency
  std::optional<BaselineBar> baseline;  // with a baseline shown, when it had the task
};

struct ResourceSeries {
  int slot = 0;  // 1.. in the resource table
  std::string code;
  std::string description;
  std::vector<float> usage;  // [0] = period 1 .. [lastPeriod - 1]
  float peak = 0;
};

struct ChartPlan {
  std::vector<ChartTask> tasks;  // in display order
  int lastPeriod = 1;            // the last period the charts show
  std::vector<ResourceSeries> resources;  // the resources some task uses, in table order (page)
  print::CostTable costs;                 // (page)
  bool criticalPath = true;  // the project marks its critical path ("Y")
  const Baseline* baseline = nullptr;  // the model's chartBaseline, when one is shown
};

// What a document draws: the Gantt chart alone, or the page (with the resource histograms and
// the cost table as well).
enum class PlanFor { gantt, page };

// The plan of the charts; for the Gantt chart alone, without resources and costs.
ChartPlan chartPlanOf(const exchange::ProjectModel& model, PlanFor use = PlanFor::page);

}  // namespace kv6::charts

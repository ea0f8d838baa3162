#pragma once
// Pictures of a project: the Gantt chart as SVG, and a self-contained HTML page with the Gantt
// chart, one histogram per resource and the cost per period.
#include <string>

#include "exchange/project_model.h"

namespace kv6::charts {

std::string ganttSvg(const exchange::ProjectModel& model);
std::string chartsPage(const exchange::ProjectModel& model);

}  // namespace kv6::charts

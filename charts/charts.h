#pragma once
// Pictures of a project: the Gantt chart as SVG, and a self-contained HTML page with the Gantt
// chart, one histogram per resource and the cost per period.
#include <string>

#include "exchange/document_text.h"
#include "exchange/project_model.h"

namespace kv6::charts {

// Into `out` as the document is made, or as one text.
void ganttSvg(const exchange::ProjectModel& model, exchange::DocumentSink& out);
void chartsPage(const exchange::ProjectModel& model, exchange::DocumentSink& out);
std::string ganttSvg(const exchange::ProjectModel& model);
std::string chartsPage(const exchange::ProjectModel& model);

}  // namespace kv6::charts

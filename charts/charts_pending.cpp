// Placeholders until the chart writers land; each gives an empty document.
#include "charts/charts.h"

namespace kv6::charts {

std::string ganttSvg(const exchange::ProjectModel&) { return {}; }
std::string chartsPage(const exchange::ProjectModel&) { return {}; }

}  // namespace kv6::charts

#pragma once
// The pictures as SVG elements, written to a document where it stands: the Gantt chart, one
// resource histogram and the earned value curves. The standalone SVG and the HTML page both
// build from these.
#include "charts/chart_plan.h"
#include "charts/chart_scale.h"
#include "charts/svg_writer.h"
#include "exchange/project_model.h"
#include "tracking/variance.h"

namespace kv6::charts {

// Everything a picture needs: the model, what the charts show of it and the one scale.
struct ChartContext {
  const exchange::ProjectModel& model;
  const ChartPlan& plan;
  const ChartScale& scale;
};

// <svg class="chart gantt">: headings, shaded days off, one row per task with its bar (class
// "bar", "critical", "finished", "link"; data-task, data-start-period, data-end-period), done
// part, float, milestone, marks and links ("arrow", data-from, data-to, data-offset), the
// status date ("today") and a legend. With `withStyle` the chart carries its style sheet.
void writeGanttChart(Markup& out, const ChartContext& chart, bool withStyle);

// <svg class="chart histogram" data-resource="CODE">: the resource's usage per period as
// columns ("usage", data-period, data-usage) on the Gantt chart's period scale.
void writeResourceHistogram(Markup& out, const ChartContext& chart, const ResourceSeries& resource);

// With a baseline shown, the Gantt chart also draws each task's baseline bar ("baseline",
// data-task, data-start-period, data-end-period) in the lower edge of its row, under the
// task's bar, and between the two ends the finish slip ("slip late" / "slip early",
// data-from-period, data-to-period, data-slip).
inline constexpr double kBaselineBarHeight = 3;
// The top of a baseline bar in the row of display position `position`.
double baselineBarTop(const ChartScale& scale, int position);

// <svg class="chart earned-value">: planned value ("pv") and earned value ("ev") as polylines
// from 0 at the start of period 1 to the curve's value at the end of each period up to the
// status date, on the Gantt chart's period scale; values on a plot of kValuePlotHeight from
// kValuePlotTop, whose top is earnedValueTop.
inline constexpr double kValuePlotTop = 30;
inline constexpr double kValuePlotHeight = 120;
double earnedValueTop(const tracking::ProjectVariance& v);
double earnedValueY(double value, double top);
void writeEarnedValueCurve(Markup& out, const ChartContext& chart,
                           const tracking::ProjectVariance& v);

// The status date as MM/DD/YY.
std::string statusDateText(const exchange::ProjectModel& model);

}  // namespace kv6::charts

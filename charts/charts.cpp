// The two chart documents: the Gantt chart alone as an SVG file, and one HTML page with the
// Gantt chart, a histogram per resource and the cost per period. Both are written in document
// order by the charts' markup writer, laid out as pugixml saves a tree, their texts escaped by
// pugixml; the page is written as well-formed markup that HTML parsers read as it is meant (no
// empty-element tags outside the SVG, no script, nothing fetched from elsewhere).
#include "charts/charts.h"

#include <algorithm>

#include "charts/chart_drawing.h"
#include "charts/svg_writer.h"
#include "common/calendar.h"
#include "common/numbers.h"
#include "tracking/variance_report.h"

namespace kv6::charts {

namespace {

// How many periods one cost table holds; the tables stand side by side.
constexpr int kCostRowsPerTable = 25;
constexpr std::string_view kCostPicture = "########,";

std::string money(double value) { return trimmed(pictureText(kCostPicture, value)); }

// Covers the page around the charts only; chartsPage appends chartStyle() to it in the one style
// element, which is why the Gantt chart there is written without its own.
std::string_view pageStyle() {
  return R"(
@page { size: landscape; margin: 10mm; }
body { font-family: "DejaVu Sans", Verdana, Arial, sans-serif; color: #000; background: #fff; margin: 16px; }
h1 { font-size: 20px; margin: 0 0 4px 0; }
h2 { font-size: 15px; margin: 18px 0 6px 0; break-after: avoid; }
p.facts { font-size: 12px; margin: 0 0 8px 0; }
svg.chart { display: block; max-width: 100%; height: auto; }
figure { margin: 0 0 10px 0; break-inside: avoid; }
.cost-tables { display: flex; flex-wrap: wrap; gap: 14px; align-items: flex-start; }
table.costs { border-collapse: collapse; font-size: 11px; break-inside: avoid; }
table.costs th, table.costs td { border: 1px solid #999; padding: 1px 6px; text-align: right; }
table.costs th { background: #e6e6e6; }
p.totals { font-size: 12px; }
@media print { body { margin: 0; } }
)";
}

// Holds together what one document draws from. Members are initialised in the order they are
// declared, so plan must stay before scale, which reads plan.lastPeriod. The model is only
// referred to and must outlive this object.
struct Charts {
  const exchange::ProjectModel& model;
  ChartPlan plan;
  ChartScale scale;
  Charts(const exchange::ProjectModel& m, PlanFor use)
      : model(m), plan(chartPlanOf(m, use)), scale(m.session, m.calendar, plan.lastPeriod) {}
  // The context refers to this object's own members, so the Charts must be kept in a variable for
  // as long as anything is drawn from it.
  ChartContext context() const { return {model, plan, scale}; }
};

// Needs a plan made with PlanFor::page, as the Gantt plan leaves the costs unfilled.
void writeCostTables(Markup& out, const Charts& charts) {
  const SessionState& s = charts.model.session;
  const print::CostTable& costs = charts.plan.costs;
  out.open("div", {{"class", "cost-tables"}});
  // Declared outside the loop over the tables, so "To date" runs on from one table into the next.
  double running = 0;
  const int last = charts.plan.lastPeriod;
  // With a last period of 60 the tables hold periods 1 to 25, 26 to 50 and 51 to 60; the limit in
  // the row loop cuts the last one short.
  for (int first = 1; first <= last; first += kCostRowsPerTable) {
    out.open("table", {{"class", "costs"}});
    out.open("thead").open("tr");
    for (const char* h : {"Period", "Starts", "Cost", "To date"}) out.element("th", {}, h);
    // Each close ends the innermost open element: first the heading row, then the thead.
    out.close();
    out.close();
    out.open("tbody");
    for (int p = first; p <= std::min(last, first + kCostRowsPerTable - 1); ++p) {
      const float cost = costs.perPeriod[static_cast<std::size_t>(p)];
      // Adds the cost itself, not its printed text, so what formatting drops does not build up
      // down the column.
      running += cost;
      out.open("tr", {{"data-period", p}});
      out.open("td").text(p).close();
      out.element("td", {}, trimmed(periodReportDate(s, p)));
      out.open("td", {{"class", "cost"}}).figures(money(cost)).close();
      out.open("td").figures(money(running)).close();
      out.close();
    }
    out.close();
    out.close();
  }
  out.close();
  // The totals are the cost table's own, not the running sum, which covers just the periods shown.
  out.element("p", {{"class", "totals"}},
              "Direct cost " + money(costs.totalDirect) + ", resource cost " + money(costs.totalResource) +
                  ", total cost " + money(costs.total) + ".");
}

}  // namespace

// A document of its own: it begins with the XML declaration and the chart carries its style sheet.
// The finish call comes last, after the chart has closed its elements.
void ganttSvg(const exchange::ProjectModel& model, exchange::DocumentSink& sink) {
  const Charts charts(model, PlanFor::gantt);
  Markup out(pugi::format_indent, sink);
  out.declaration();
  writeGanttChart(out, charts.context(), true);
  out.finish();
}

// Collects the same document in memory; the text is taken once the other overload has finished
// writing.
std::string ganttSvg(const exchange::ProjectModel& model) {
  exchange::StringSink text;
  ganttSvg(model, text);
  return text.take();
}

// Writes straight through to the sink in reading order, so each section must be complete before
// the next one opens. Sections that depend on a baseline drop out when none is shown.
void chartsPage(const exchange::ProjectModel& model, exchange::DocumentSink& sink) {
  const Charts charts(model, PlanFor::page);
  const SessionState& s = model.session;
  // A project without a name goes under its file name, in the title as well as the heading.
  const std::string name = s.projectName.empty() ? s.projectFile : s.projectName;

  // Empty elements get a separate end tag because an HTML parser ignores the slash of a
  // self-closed td or p and would take what follows as its content.
  Markup out(pugi::format_indent | pugi::format_no_declaration | pugi::format_no_empty_element_tags, sink);
  out.doctype("html");
  out.open("html", {{"lang", "en"}});
  out.open("head");
  out.element("meta", {{"charset", "utf-8"}});
  out.element("title", {}, name + " - plan");
  out.element("style", {}, std::string(pageStyle()) + std::string(chartStyle()));
  out.close();

  out.open("body");
  out.element("h1", {}, name);
  std::string facts = s.projectFile;
  if (!s.projectLeader.empty()) facts += ", led by " + s.projectLeader;
  facts += ". Starts " + trimmed(periodReportDate(s, 1)) + "; status date " + statusDateText(model);
  // The end is the first period after the work, so 41 reads as "ends with period 40". Below 1 the
  // clause is left out, and the clamp keeps the date lookup within the calendar's periods.
  const int end = model.tasks->schedule.endPeriod;
  if (end >= 1)
    facts += "; ends with period " + std::to_string(end - 1) + " (" +
             trimmed(periodReportDate(s, std::clamp(end - 1, 1, kMaxPeriods))) + ")";
  if (charts.plan.baseline)
    facts += "; against baseline " + charts.plan.baseline->name + " of " +
             slashedDate(charts.plan.baseline->statusDate);
  facts += ".";
  out.element("p", {{"class", "facts"}}, facts);
  for (const std::string& notice : model.notices) out.element("p", {{"class", "facts notice"}}, notice);

  out.element("h2", {}, "Gantt chart");
  out.open("figure", {{"class", "gantt"}});
  writeGanttChart(out, charts.context(), false);
  out.close();

  // Uses the very baseline the plan found, so the curves and figures compare with the same one as
  // the bars in the Gantt chart.
  if (charts.plan.baseline) {
    // The project against the baseline shown: the curves up to the status date and the figures
    // of kv6c variance.
    const tracking::ProjectVariance v = tracking::varianceOf(model, *charts.plan.baseline);
    out.element("h2", {}, "Earned value against baseline " + v.baseline->name);
    out.open("figure", {{"class", "earned-value"}});
    writeEarnedValueCurve(out, charts.context(), v);
    out.close();
    // An index without a value is printed as "-" rather than as a number.
    auto index = [](const std::optional<double>& x) { return x ? tracking::moneyText(*x) : std::string("-"); };
    out.element("p", {{"class", "totals earned-value"}},
                "At the status date: planned value " + money(v.value.pv) + ", earned value " +
                    money(v.value.ev) + ", actual cost at the plan's rates " + money(v.value.ac) +
                    "; SPI " + index(v.value.spi()) + ", CPI " + index(v.value.cpi()) +
                    "; finish " + tracking::periodsText(v.finishSlip()) + " periods after the baseline's.");
  }

  // The heading is written in either case; without a used resource a sentence stands in place of
  // the histograms.
  out.element("h2", {}, "Resource loading");
  if (charts.plan.resources.empty()) out.element("p", {}, "No task uses a resource.");
  for (const ResourceSeries& r : charts.plan.resources) {
    out.open("figure", {{"class", "resource"}});
    // Every histogram gets the Gantt chart's own scale through the context, so its columns stand
    // under the same periods as the bars.
    writeResourceHistogram(out, charts.context(), r);
    out.close();
  }

  out.element("h2", {}, "Cost per period");
  writeCostTables(out, charts);
  // Ends the body and then the html element; both must be closed before finish.
  out.close();
  out.close();
  out.finish();
}

std::string chartsPage(const exchange::ProjectModel& model) {
  exchange::StringSink text;
  chartsPage(model, text);
  return text.take();
}

}  // namespace kv6::charts
